/*
 * Converts save records to stored text and back. Writing runs SerializeObject, then
 * RijndaelEncrypt, then an atomic file replacement; DeferredText does the same encoding but leaves
 * the writing to its caller. Reading goes through GetData and GetDataFromText, which decrypt
 * unless the text is recognised as plain JSON, and ends in DeserializeObject. Records expose their
 * fields through VisitMembers, so the Writer and Reader visitors, with the ToJson and FromJson
 * overloads, handle every stored type. The key in KeyStorage is shared by both directions.
 */
#include "data/IOHelper.h"

#include <nlohmann/json.hpp>

#include "data/SaveData.h"
#include "data/SaveData1_15Positive.h"
#include "platform/io/Aes256Ecb.h"
#include "platform/io/Base64.h"
#include "platform/io/Directory.h"
#include "platform/io/Echo.h"
#include "platform/io/File.h"
#include "platform/io/Json.h"

#ifndef TRAILSCOPE_SAVE_KEY
#error "TRAILSCOPE_SAVE_KEY must be defined by the build"
#endif

namespace game {

using platform::Json;

namespace {

// Being constexpr, it serves the build-time check below as well as SetKey, so the built-in key and
// a replacement obey one rule. AES-256 needs exactly 32 key bytes.
constexpr bool IsValidKey(std::string_view k) {
    if (k.size() != 32) return false;
    for (char c : k)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
    return true;
}
static_assert(IsValidKey(TRAILSCOPE_SAVE_KEY), "TRAILSCOPE_SAVE_KEY must be 32 printable ASCII characters");

// One string for the whole process, created from the build setting on first use. SetKey and
// ResetKey change it for later calls only.
std::string& KeyStorage() {
    static std::string key = TRAILSCOPE_SAVE_KEY;
    return key;
}

// ---- writing -------------------------------------------------------------------------------

nlohmann::ordered_json ToJson(int v) { return v; }
nlohmann::ordered_json ToJson(bool v) { return v; }
// A direct conversion would widen the float to double and write 0.1f as 0.10000000149011612.
nlohmann::ordered_json ToJson(float v) { return Json::FloatToNumber(v); }
nlohmann::ordered_json ToJson(const std::string& v) { return v; }
nlohmann::ordered_json ToJson(const platform::DateTime& v) { return v.ToIso8601(); }
nlohmann::ordered_json ToJson(const OnlineTimeLogdata& v) { return v.ToJson(); }
nlohmann::ordered_json ToJson(MyEnemyData::Food v) { return static_cast<int>(v); }
template <class T>
nlohmann::ordered_json ToJson(const std::vector<T>& v) {
    auto arr = nlohmann::ordered_json::array();
    // The cast gives a plain T even where a container yields a proxy element, as std::vector<bool>
    // may, so the right overload is chosen.
    for (const auto& e : v) arr.push_back(ToJson(static_cast<T>(e)));
    return arr;
}
nlohmann::ordered_json ToJson(const PList<int>& v) { return ToJson(v.items()); }

// Passed to VisitMembers, which calls it with each stored name and field. The ordered object keeps
// the names in visiting order.
struct Writer {
    nlohmann::ordered_json obj = nlohmann::ordered_json::object();
    template <class T>
    void operator()(const char* name, const T& field) {
        obj[name] = ToJson(field);
    }
};

// ---- reading -------------------------------------------------------------------------------

void FromJson(const nlohmann::json& j, const std::string& w, int& f) { f = Json::ReadInt(j, w); }
void FromJson(const nlohmann::json& j, const std::string& w, float& f) { f = Json::ReadFloat(j, w); }
void FromJson(const nlohmann::json& j, const std::string& w, std::string& f) { f = Json::ReadString(j, w); }
void FromJson(const nlohmann::json& j, const std::string& w, OnlineTimeLogdata& f) {
    f = OnlineTimeLogdata::FromJson(j, w);
}
void FromJson(const nlohmann::json& j, const std::string& w, MyEnemyData::Food& f) {
    f = static_cast<MyEnemyData::Food>(Json::ReadInt(j, w));
}
void FromJson(const nlohmann::json& j, const std::string& w, bool& f) { f = Json::ReadBool(j, w); }
// The label w carries the field's name into the error text, so a bad date can be traced to its
// member.
void FromJson(const nlohmann::json& j, const std::string& w, platform::DateTime& f) {
    auto text = Json::ReadString(j, w);
    auto d = platform::DateTime::ParseIso8601(text);
    if (!d) throw std::runtime_error(w + ": not an ISO 8601 date and time: " + platform::Quoted(text, '"'));
    f = *d;
}
// Each element's label gets its index: a fault in the third entry of a list named Log is reported
// as Log[2].
template <class T>
void FromJson(const nlohmann::json& j, const std::string& w, std::vector<T>& f) {
    if (!j.is_array()) throw std::runtime_error(w + ": expected a list, found " + j.type_name());
    // The record may arrive with default items, and the stored ones replace them instead of
    // following them.
    f.clear();
    for (size_t i = 0; i < j.size(); ++i) {
        T e{};
        FromJson(j[i], w + "[" + std::to_string(i) + "]", e);
        f.push_back(e);
    }
}
// Reading into a plain vector first means a bad element throws before f is changed.
void FromJson(const nlohmann::json& j, const std::string& w, PList<int>& f) {
    std::vector<int> items;
    FromJson(j, w, items);
    f = PList<int>(std::move(items));
}

// The counterpart of Writer: looks up each visited name in the object. Names in the file that the
// record doesn't visit are ignored.
struct Reader {
    const nlohmann::json& obj;
    std::vector<std::string>* missing;
    template <class T>
    void operator()(const char* name, T& field) {
        auto it = obj.find(name);
        // An absent or null member isn't an error: the field keeps its constructed value, which
        // lets a file written without that field still load.
        if (it == obj.end() || it->is_null()) {
            if (missing) missing->push_back(name);
            return;
        }
        FromJson(*it, name, field);
    }
};

}  // namespace

std::string IOHelper::SerializeObject(const SaveData& pObject) {
    Writer w;
    // The visit must come first, so that the two assignments below win over any values it wrote
    // under the same names.
    pObject.VisitMembers(w);
    // Weapons held back from play (the weapon table lacks them this run) stay in the file.
    w.obj["List_WeaponGot"] = ToJson(pObject.StoredWeaponGot());
    w.obj["nowSelectWeapon"] = pObject.StoredSelectWeapon();
    return Json::Compact(w.obj);
}

template <class T>
std::unique_ptr<T> IOHelper::DeserializeObject(std::string_view pString, std::vector<std::string>* missing) {
    Json::Failure syntax;
    auto parsed = Json::Parse(pString, &syntax);
    if (!parsed) throw SaveFileError(syntax.Where() + ": not valid JSON: " + syntax.problem);
    const nlohmann::json& j = *parsed;
    if (!j.is_object()) throw SaveFileError(std::string("expected a JSON object, found ") + j.type_name());
    auto record = std::make_unique<T>();
    Reader r{j, missing};
    // Field readers throw general exceptions. Converting them to SaveFileError matters because
    // GetData catches only that type when it adds the file name.
    try {
        record->VisitMembers(r);
    } catch (const std::exception& e) {
        throw SaveFileError(e.what());
    }
    return record;
}

// PKCS#7 padding adds 1 to 16 bytes, so 32 bytes of JSON become 48 cipher bytes and 64 Base64
// characters.
std::string IOHelper::RijndaelEncrypt(std::string_view pString, std::string_view pKey) {
    auto cipher = platform::Aes256Ecb::Encrypt(pString, pKey);
    if (!cipher) throw SaveFileError("cannot encrypt: the key must be 32 bytes");
    return platform::Base64::Encode(*cipher);
}

// Undoes the two layers in reverse order, with a separate message for each so the log shows which
// one failed.
std::string IOHelper::RijndaelDecrypt(std::string_view pString, std::string_view pKey) {
    auto bytes = platform::Base64::Decode(pString);
    if (!bytes) throw SaveFileError("neither plain JSON nor Base64 text");
    auto plain = platform::Aes256Ecb::Decrypt(*bytes, pKey);
    if (!plain) throw SaveFileError("cannot decrypt (damaged, or written with another key)");
    return *plain;
}

bool IOHelper::SetData(const std::string& fileName, const SaveData& pObject, std::string* error) {
    std::string text;
    // The text is complete before the file is touched, so an encoding failure becomes a false
    // result with the old save still in place.
    try {
        text = RijndaelEncrypt(SerializeObject(pObject), Key());
    } catch (const std::exception& e) {
        if (error) *error = std::string("cannot encode the record: ") + e.what();
        return false;
    }
    return platform::File::WriteAllTextAtomic(fileName, text, error);
}

std::function<std::optional<std::string>(std::string*)> IOHelper::DeferredText(const SaveData& pObject) {
    // A copy of the record costs the frame far less than its JSON (a long online-time log is
    // thousands of entries); the listeners stay with the original.
    auto copy = std::make_shared<SaveData>(pObject);
    copy->PropertyChanged.Clear();
    // std::function needs a copyable callable; with a shared pointer, copies of it share one
    // constant record. Holding its own key, the callable never reads KeyStorage, and a SetKey made
    // before it runs has no effect on it.
    return [copy = std::shared_ptr<const SaveData>(std::move(copy)),
            key = Key()](std::string* error) -> std::optional<std::string> {
        // Exceptions are turned into an empty result here so that none escapes into the thread
        // that runs the callable.
        try {
            return RijndaelEncrypt(SerializeObject(*copy), key);
        } catch (const std::exception& e) {
            if (error) *error = std::string("cannot encode the record: ") + e.what();
            return std::nullopt;
        }
    };
}

template <class T>
std::unique_ptr<T> IOHelper::GetData(const std::string& fileName, std::vector<std::string>* missing) {
    std::string error;
    auto text = platform::File::ReadAllText(fileName, &error);
    if (!text) throw SaveFileError(error);
    // Errors from the text stage don't know their origin, so the file name is put in front of them
    // here.
    try {
        return GetDataFromText<T>(*text, missing);
    } catch (const SaveFileError& e) {
        throw SaveFileError(fileName + ": " + e.what());
    }
}

template <class T>
std::unique_ptr<T> IOHelper::GetDataFromText(std::string_view text, std::vector<std::string>* missing) {
    // Null sets an empty file apart from a damaged one, which throws.
    if (text.empty()) return nullptr;
    // The name is searched for anywhere in the text. JSON without it, such as {}, takes the
    // decryption path instead of being parsed.
    if (text.find("OnlineTimeLog") != std::string::npos) return DeserializeObject<T>(text, missing);
    // The decrypted temporary lives until the call returns, so the string_view parameter stays
    // valid throughout parsing.
    return DeserializeObject<T>(RijndaelDecrypt(text, Key()), missing);
}

bool IOHelper::CreateDirectory(const std::string& fileName, std::string* error) {
    return platform::Directory::Create(fileName, error);
}

// Files written under the previous key can't be decrypted after a change, so the key has to be set
// before the first load.
bool IOHelper::SetKey(std::string_view key, std::string* error) {
    if (!IsValidKey(key)) {
        // Say what is wrong without echoing the text.
        if (error)
            *error = "save key refused: it must be exactly 32 printable ASCII characters (got " +
                     std::to_string(key.size()) + " bytes)";
        return false;
    }
    KeyStorage() = std::string(key);
    return true;
}

void IOHelper::ResetKey() { KeyStorage() = TRAILSCOPE_SAVE_KEY; }

const std::string& IOHelper::Key() { return KeyStorage(); }

// The templates are defined in this source file, so other files can link only against the record
// types instantiated here. A new type needs its own line for each of the three functions.
template std::unique_ptr<SaveData> IOHelper::GetData<SaveData>(const std::string&, std::vector<std::string>*);
template std::unique_ptr<SaveData1_15Positive> IOHelper::GetData<SaveData1_15Positive>(
    const std::string&, std::vector<std::string>*);
template std::unique_ptr<SaveData> IOHelper::GetDataFromText<SaveData>(std::string_view,
                                                                       std::vector<std::string>*);
template std::unique_ptr<SaveData1_15Positive> IOHelper::GetDataFromText<SaveData1_15Positive>(
    std::string_view, std::vector<std::string>*);
template std::unique_ptr<SaveData> IOHelper::DeserializeObject<SaveData>(std::string_view,
                                                                         std::vector<std::string>*);
template std::unique_ptr<SaveData1_15Positive> IOHelper::DeserializeObject<SaveData1_15Positive>(
    std::string_view, std::vector<std::string>*);

}  // namespace game
