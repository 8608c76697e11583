// Every reader of a JSON file from outside refuses a bad text with one error naming the place,
// whatever the JSON library objects to: a syntax error or a number no double can hold.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "crosspromo/CrossIOHelper.h"
#include "data/ConfigManager.h"
#include "data/IOHelper.h"
#include "data/SaveData.h"
#include "platform/io/JsonReader.h"
#include "platform/log/Log.h"
#include "services/DeploymentSettings.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// What one reader says about `text`: its error text, or its error log lines.
using Reader = std::function<std::string(const std::string& text)>;

// Runs the read while a LogCapture is in place and joins the error-level lines, each ended by a
// newline, so counting newlines counts errors. Lines of other levels are left out.
std::string Logged(const std::function<void()>& read) {
    platform::LogCapture cap;
    read();
    std::string out;
    for (const auto& l : cap.Lines())
        if (l.level == platform::LogLevel::Error) out += l.text + "\n";
    return out;
}

TEST(JsonReaders, EveryRefusalOfTheLibraryIsOneErrorWithLineAndColumn) {
    testsupport::TempDir dir;
    const std::string file = dir.path() + "/state.json";
    struct Named {
        const char* name;
        Reader read;
    };
    const Named readers[] = {
        {"settings",
         [](const std::string& t) {
             // Clear runs inside the capture too, so an error it logged would add to the count. It
             // is there because the settings are one shared instance that the next text and later
             // tests use as well.
             return Logged([&] {
                 game::DeploymentSettings::Instance().LoadText(t, "settings.json");
                 game::DeploymentSettings::Instance().Clear();
             });
         }},
        {"configuration",
         [](const std::string& t) {
             return Logged([&] { game::ConfigManager().loadText(t, "config.json"); });
         }},
        {"save record",
         [](const std::string& t) {
             // Only this reader's own error type is caught; an exception of another type escapes
             // and fails the test. A text that is accepted gives an empty string, which the count
             // of one below rejects.
             try {
                 game::IOHelper::DeserializeObject<game::SaveData>(t);
             } catch (const game::SaveFileError& e) {
                 return std::string(e.what()) + "\n";
             }
             return std::string();
         }},
        {"data file",
         [](const std::string& t) {
             try {
                 platform::JsonDocument::Parse(t, "scenes/3.json");
             } catch (const platform::JsonError& e) {
                 return std::string(e.what()) + "\n";
             }
             return std::string();
         }},
        {"cross-promotion state",
         [&](const std::string& t) {
             // The unnamed stream closes at the end of this statement, so the text is on disk
             // before GetData opens the file. Each case overwrites the one before.
             std::ofstream(file) << t;
             std::string error;
             return game::CrossIOHelper::GetData(file, &error) ? std::string() : error + "\n";
         }},
    };
    struct Case {
        const char* text;
        const char* place;
        const char* says;
    };
    // Columns count from 1. A number is placed at its first character: two spaces, the quoted b, a
    // colon and a space put 1e400 at column 8. The doubled comma is placed at the second one, 14,
    // and the unclosed string one past its 13 characters.
    const Case cases[] = {
        {"{\n  \"a\": 1,\n  \"b\": 1e400\n}", "line 3, column 8", "number overflow parsing '1e400'"},
        {"{\"a\": -1e999}", "line 1, column 7", "number overflow parsing '-1e999'"},
        {"{\n  \"a\": [1, 2,,]\n}", "line 2, column 14", "syntax error"},
        {"{\"a\": \"no end", "line 1, column 14", "missing closing quote"},
    };
    for (const Named& r : readers)
        for (const Case& c : cases) {
            const std::string said = r.read(c.text);
            SCOPED_TRACE(std::string(r.name) + ": " + c.text);
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_NE(said.find(c.place), std::string::npos) << said;
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
            // The library starts its own messages with this tag, so finding it means the raw text
            // was passed on.
            EXPECT_EQ(said.find("[json.exception"), std::string::npos) << said;
        }
}

// The game itself, with the settings file of its data folder holding a number too large.
TEST(JsonReaders, ASettingsFileWithAHugeNumberIsIgnoredAndTheGamePlaysOn) {
    testsupport::TempDir data;
    std::ofstream(data.path() + "/settings.json") << "{\n  \"event_server\": 1e400\n}\n";
    // popen reads standard output only, so standard error is merged into it.
    const std::string cmd =
        std::string(TRAILSCOPE_BINARY) + " --headless --seconds 0.2 --data-dir '" + data.path() + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    // Reads until the program closes its output; closing the pipe earlier could kill it in the
    // middle of a write.
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    const int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("settings.json: line 2, column 19: number overflow parsing '1e400'; ignored"),
              std::string::npos)
        << out;
    // The menu state in the output shows the run went on after the refusal.
    EXPECT_NE(out.find("\"gameState\":\"Menu\""), std::string::npos) << out;
}

}  // namespace
