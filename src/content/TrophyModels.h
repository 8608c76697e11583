#pragma once

namespace platform {
class GameObject;
}

namespace content {

// The trophy page's displays: one display slot per trophy under the page's "Displays" object,
// each with a cup on its stage (named "Trophy"), coloured and crowned by the trophy's number.
void BuildTrophyDisplays(platform::GameObject& pageRoot);

}  // namespace content
