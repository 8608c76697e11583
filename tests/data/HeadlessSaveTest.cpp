/*
 * Runs the game binary twice, headless, on one save folder and checks that the first run creates
 * an encrypted save and the second leaves its contents as they were. Each run's last output line
 * is read as JSON, and the stored record is then read back through IOHelper.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/io/File.h"
#include "support/SaveTestSupport.h"

using game::IOHelper;
using game::SaveData;

namespace {

class HeadlessSaveTest : public savetest::SaveFolderTest {
protected:
    nlohmann::json RunGame() {
        int status = -1;
        std::string out = savetest::Run(std::string("'") + TRAILSCOPE_BINARY +
                                            "' --headless --seconds 0.5 --data-dir '" + dir + "' 2>/dev/null",
                                        &status);
        EXPECT_EQ(status, 0) << out;
        // The search starts one character before the end to step over the final line feed: in
        // "a\nb\n" it starts at index 2, finds the feed at 1 and yields "b\n".
        auto nl = out.find_last_of('\n', out.size() >= 2 ? out.size() - 2 : 0);
        std::string last = nl == std::string::npos ? out : out.substr(nl + 1);
        // Exceptions are off, so unreadable output gives a discarded value, which is not an
        // object.
        return nlohmann::json::parse(last, nullptr, false);
    }
    // The stored record apart from the online-time bookkeeping, which a run may advance.
    std::string StoredRecord() {
        IOHelper::ResetKey();  // the game runs with the build's key
        auto r = IOHelper::GetData<SaveData>(SaveFile());
        EXPECT_TRUE(r);
        if (!r) return {};
        r->OnlineTimeLog = {};
        return IOHelper::SerializeObject(*r);
    }
};

TEST_F(HeadlessSaveTest, FirstRunCreatesTheSaveAndASecondRunKeepsIt) {
    nlohmann::json first = RunGame();
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["saveFile"], SaveFile());
    EXPECT_EQ(first["money"], 3000);
    const std::string text = platform::File::ReadAllText(SaveFile()).value_or("");
    EXPECT_EQ(text.find("OnlineTimeLog"), std::string::npos);  // stored encrypted
    const std::string record = StoredRecord();
    EXPECT_NE(record.find("\"Money\":3000"), std::string::npos);

    nlohmann::json second = RunGame();
    EXPECT_EQ(second["money"], 3000);
    EXPECT_EQ(StoredRecord(), record);
}

}  // namespace
