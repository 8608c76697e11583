/*
 * Reads and writes JSON files and checks or creates folders, reporting failures through return
 * values and the log. SetData goes through CreateFile, which writes a temporary file and then
 * renames it over the target.
 */
#include "crosspromo/CrossIOHelper.h"

#include <filesystem>
#include <fstream>

#include "platform/io/File.h"
#include "platform/io/Json.h"
#include "platform/log/Log.h"

namespace game {

namespace fs = std::filesystem;

bool CrossIOHelper::SetData(const std::string& fileName, const nlohmann::ordered_json& object) {
    // Server text may hold broken UTF-8; replace it instead of failing the whole save.
    return CreateFile(fileName, object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<nlohmann::json> CrossIOHelper::GetData(const std::string& fileName, std::string* error) {
    // Read without stream exceptions: a folder in the file's place is an error, not a throw.
    auto text = platform::File::ReadAllText(fileName, error);
    if (!text) return std::nullopt;
    // Cleared so that an empty file returns nullopt with no error text, which lets a caller tell
    // it from broken JSON.
    if (error) error->clear();
    if (text->empty()) return std::nullopt;
    platform::Json::Failure syntax;
    auto j = platform::Json::Parse(*text, &syntax);
    if (!j && error) *error = fileName + ": " + syntax.Where() + ": not valid JSON: " + syntax.problem;
    return j;
}

bool CrossIOHelper::IsFileExists(const std::string& fileName) {
    std::error_code ec;
    return fs::is_regular_file(fileName, ec);
}

bool CrossIOHelper::IsDirectoryExists(const std::string& fileName) {
    std::error_code ec;
    return fs::is_directory(fileName, ec);
}

bool CrossIOHelper::CreateFile(const std::string& fileName, const std::string& content) {
    // Placed beside the target so the rename stays within one file system. If writing fails, the
    // old file is still whole.
    std::string tmp = fileName + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << content;
        // Flushing brings buffered write errors, such as a full disk, into the stream state before
        // it is tested. The block then closes the file ahead of the rename.
        out.flush();
        if (!out) {
            platform::Log::Error("cannot write " + tmp);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, fileName, ec);
    if (ec) {
        platform::Log::Error("cannot replace " + fileName + ": " + ec.message());
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool CrossIOHelper::CreateDirectory(const std::string& fileName) {
    std::error_code ec;
    if (fs::is_directory(fileName, ec)) return true;
    // Creates missing parent folders too.
    fs::create_directories(fileName, ec);
    if (ec) {
        platform::Log::Error("cannot create " + fileName + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace game
