#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/log/GameError.h"
#include "platform/scene/Component.h"

namespace platform {

class GameObject;
class JsonNode;

// A layout file that cannot be built, or a child a panel looked for and did not find. what() is
// "file: object path: problem", e.g. "ui/MenuPanel.json: bg/Body/Money: label.size: 900 is above
// the bound 512"; the root object's path is its template name.
class LayoutError : public GameError {
public:
    LayoutError(std::string file, std::string objectPath, std::string problem);
    const std::string& file() const { return file_; }
    const std::string& objectPath() const { return path_; }
    const std::string& problem() const { return problem_; }

private:
    std::string file_, path_, problem_;
};

// On the root of every object built from a layout file: which file it came from (for messages).
class LayoutSource : public Component {
public:
    std::string file;  // relative to the assets folder, "ui/MenuPanel.json"
};

// A widget tree as data (assets/ui/<name>.json), built into objects. The file is one object
// node; a node holds its name, rectangle ("anchorMin", "anchorMax", "pivot", "position", "size",
// or "stretch"), "scale", "rotation", "active", its widgets as keys ("image", "label", "button",
// "slider", "dropdown", "textField", "fadeGroup", "mask", "listView", "particles",
// "displaySlot") and "children". The top node may name the component to attach to the root:
// "component": "MenuPanel" or {"type": "MenuPanel", ...its own fields}. Everything is checked
// while building; the first problem throws LayoutError.
class Layout {
public:
    // Widget kinds a node may hold, in the order they are added to the object.
    static const std::vector<std::string>& WidgetKinds();

    // Builds the layout `text` (read from `file`) under `root` (which keeps its own name).
    static void Build(const std::string& text, const std::string& file, GameObject& root);
    // Reads <assets>/ui/<name>.json and builds it.
    static void BuildFile(const std::string& name, GameObject& root);
    // Registers every <assets>/ui/*.json as the template "Prefabs/UI/<name>"; returns the names.
    // Each template reads and parses its file once, at its first object, and builds every later
    // object from that parsed form.
    static std::vector<std::string> RegisterAll();

    // Components a layout may attach to its root, by name. The factory adds the component to
    // the object and reads its own fields from the node (the "component" object; empty for the
    // plain-name form); it may throw JsonError, reported with the layout's file and root.
    using Factory = std::function<Component*(GameObject& root, const JsonNode& fields)>;
    static void RegisterComponent(const std::string& type, Factory factory);
    static bool HasComponent(const std::string& type);

    // Labels with a "textId" show this lookup's text (the translated texts table); without a
    // lookup, or for an id it does not know, building fails naming the id.
    using TextLookup = std::function<std::optional<std::string>(int id)>;
    static void SetTextLookup(TextLookup lookup);
};

}  // namespace platform
