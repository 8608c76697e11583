#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class SaveData;
struct SaveData1_15Positive;

// A save file that cannot be read: what went wrong and where.
class SaveFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Turns a record into the stored text and back: compact JSON, AES-256-ECB, Base64.
class IOHelper {
public:
    // Serialises, encrypts and encodes the record and replaces the file atomically. On failure
    // the old file is untouched, *error (if given) says why and false is returned.
    static bool SetData(const std::string& fileName, const SaveData& pObject, std::string* error = nullptr);
    // The record's stored text, made later and on any thread: a copy of the record and the key
    // are taken now, the JSON and the cipher are made when the result is called.
    static std::function<std::optional<std::string>(std::string* error)> DeferredText(
        const SaveData& pObject);

    // The record stored in the file, or null when the file is empty. A file whose text contains
    // "OnlineTimeLog" is plain JSON; any other text is decoded first. Throws SaveFileError when
    // the file cannot be read, decoded or parsed. `missing` (if given) receives the stored names
    // that were absent or null.
    template <class T>
    static std::unique_ptr<T> GetData(const std::string& fileName,
                                      std::vector<std::string>* missing = nullptr);

    // The same for the file's text.
    template <class T>
    static std::unique_ptr<T> GetDataFromText(std::string_view text,
                                              std::vector<std::string>* missing = nullptr);

    static std::string SerializeObject(const SaveData& pObject);
    template <class T>
    static std::unique_ptr<T> DeserializeObject(std::string_view pString,
                                                std::vector<std::string>* missing = nullptr);

    // Base64 of AES-256-ECB-PKCS#7 of the text; pKey must be 32 bytes (throws otherwise).
    static std::string RijndaelEncrypt(std::string_view pString, std::string_view pKey);
    // The plain text; throws SaveFileError when the text is not Base64 of a cipher text made with pKey.
    static std::string RijndaelDecrypt(std::string_view pString, std::string_view pKey);

    // Creates the folder (and its parents) unless it exists.
    static bool CreateDirectory(const std::string& fileName, std::string* error = nullptr);

    // The save key is a build setting (TRAILSCOPE_SAVE_KEY). SetKey replaces it for this run
    // (tests, or a deployment's settings file); it must be exactly 32 ASCII characters, else it is
    // refused and the key stays as it was. The key itself is never logged.
    static bool SetKey(std::string_view key, std::string* error = nullptr);
    static void ResetKey();  // back to the build setting

private:
    static const std::string& Key();
};

}  // namespace game
