/*
 * Checks that scene, animator and template files refuse numbers beyond their bounds. Each case
 * copies a shipped file's JSON, plants one bad value at a JSON pointer, sends the text through the
 * matching parser and compares the whole error message. Since the rest of the file is good, the
 * planted value is what gets refused. A last test makes sure that the largest permitted seed is
 * still read exactly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "content/AnimalTemplate.h"
#include "content/LevelSceneData.h"
#include "platform/anim/AnimatorController.h"
#include "platform/io/JsonReader.h"
#include "platform/scene/Resources.h"

using content::LevelSceneData;
using nlohmann::json;
using platform::AnimatorController;
using platform::Resources;

namespace {

// A missing file is recorded as a failure and read as an empty object, so the parse here does not
// throw as well.
json Shipped(const std::string& path) {
    const auto text = Resources::LoadText(path);
    EXPECT_TRUE(text) << path;
    return json::parse(text.value_or("{}"));
}

// The numbers that size work are bounded where each file is read, and the refusal names the file,
// the field and the bound.
TEST(DataFileBounds, ScenesAnimatorsAndTemplatesRefuseNumbersThatSizeWork) {
    const json scene = Shipped("scenes/1.json");
    const json animator = Shipped("animators/ground_animal.json");
    const json deer = Shipped("templates/deer.json");
    // In the first case each value passes its own bound but the product does not. The short side
    // has 1025 points and the long side, 500 times as long, has 1024 * 500 + 1 = 512001, which
    // makes 524801025 heights against a bound of 1025 * 1025 = 1050625.
    struct Case {
        const char* file;  // which shipped file is edited
        const char* pointer;
        json value;
        const char* what;
    } cases[] = {
        {"scene", "/terrain/size", json::array({10, 5000}),
         "scenes/1.json: terrain: size 10 x 5000 at resolution 1025 makes 524801025 heights, above the "
         "bound 1050625"},
        {"scene", "/terrain/resolution", 5000,
         "scenes/1.json: terrain.resolution: 5000 is above the bound 1025"},
        {"scene", "/terrain/height/seed", 4294967296.0,
         "scenes/1.json: terrain.height.seed: 4294967296 is above the bound 4294967295"},
        {"scene", "/terrain/height/seed", -1, "scenes/1.json: terrain.height.seed: -1 is below the bound 0"},
        {"scene", "/ground/sw", 1e9, "scenes/1.json: ground.sw: 1e+09 is above the bound 5000"},
        {"animator", "/layers/0/states/0/length", 1e-30,
         "animators/ground_animal.json: layers[0].states[0].length: 1e-30 is below the bound 0.01"},
        {"animator", "/layers/0/states/0/speed", 1e30,
         "animators/ground_animal.json: layers[0].states[0].speed: 1e+30 is above the bound 100"},
        {"animator", "/layers/0/states/0/events", json::array({{{"time", 1e9}, {"function", "F"}}}),
         "animators/ground_animal.json: layers[0].states[0].events[0].time: 1e+09 is above the bound 1000"},
        {"template", "/clips/walk/length", 1e-7,
         "templates/deer.json: clips.walk.length: 1e-07 is below the bound 0.01"},
        {"template", "/mpf", 1e12, "templates/deer.json: mpf: 1e+12 is above the bound 10000"},
    };
    for (const Case& c : cases) {
        const std::string kind = c.file;
        json j = kind == "scene" ? scene : kind == "animator" ? animator : deer;
        // Fixes the resolution that the expected message is worked out from, whatever the shipped
        // scene uses.
        if (kind == "scene" && std::string(c.pointer) == "/terrain/size") j["terrain"]["resolution"] = 1025;
        // Replaces the value at the pointer, or adds it if the shipped file leaves it out.
        j[json::json_pointer(c.pointer)] = c.value;
        const std::function<void()> read = [&] {
            if (kind == "scene") LevelSceneData::Parse(j.dump(), "scenes/1.json");
            if (kind == "animator") AnimatorController::Parse(j.dump(), "animators/ground_animal.json");
            if (kind == "template") content::AnimalTemplate::Parse(j.dump(), "templates/deer.json");
        };
        try {
            read();
            ADD_FAILURE() << "accepted " << c.pointer << " = " << c.value.dump();
        } catch (const platform::JsonError& e) {
            EXPECT_EQ(std::string(e.what()), c.what);
        }
    }
}

// The other side of the seed case above, where one more is refused. A float cannot hold 4294967295
// and would round it to 4294967296, so a seed read through one would fail here.
TEST(DataFileBounds, TheLargestSeedReadsExactly) {
    json scene = Shipped("scenes/1.json");
    scene["terrain"]["height"]["seed"] = 4294967295u;
    EXPECT_EQ(LevelSceneData::Parse(scene.dump(), "scenes/1.json").seed, 4294967295u);
}

}  // namespace
