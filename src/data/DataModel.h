#pragma once

namespace game {

// Common base of the header-driven records. Each subclass names its table (kTableName) and lists
// its properties in a PropertyTable (Properties()), which stands in for reflection.
struct DataModel {
    virtual ~DataModel() = default;
};

}  // namespace game
