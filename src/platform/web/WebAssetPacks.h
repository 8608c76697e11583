#pragma once

namespace platform::web {

// Asset packs come from the page's server by the browser's fetch (and so through the offline
// copy once it is installed).
void UseBrowserPackFetch();

}  // namespace platform::web
