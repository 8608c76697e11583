/*
 * Keeps the list of downloadable file packs and moves each through absent, fetching, ready or
 * failed. Load reads and checks the list, Request hands a pack to the installed fetcher, and the
 * fetcher's answer is split into files under the assets folder before the listeners hear of it.
 * The state lives in one process-wide object with no lock, so calls and fetch answers must not
 * overlap across threads. Reset raises a generation number, by which answers to older fetches are
 * recognised and ignored.
 */
#include "platform/io/AssetPacks.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/io/Directory.h"
#include "platform/io/File.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"

namespace platform {

namespace {

enum class PackState { Absent, Fetching, Ready, Failed };

// `done` is the byte count last reported by the fetcher, and `error` is filled on failure. A pack
// found on disk is Ready with `done` still 0, so readers must look at the state first.
struct Status {
    PackState state = PackState::Absent;
    uint64_t done = 0;
    std::string error;
};

struct State {
    std::vector<AssetPacks::Pack> packs;
    std::map<std::string, Status> status;
    // Maps a file's path under the assets folder to the name of its pack.
    std::map<std::string, std::string> packOfFile;
    AssetPacks::Fetcher fetcher;
    std::vector<std::function<void(const AssetPacks::Pack&)>> listeners;
    uint64_t generation = 0;  // a Reset drops the answers of fetches started before it
};

State& S() {
    static State* s = new State();  // never destroyed: a late answer may still arrive
    return *s;
}

// The pointer leads into the packs vector, so it holds only until Load or Reset changes the list.
// Null for an unknown name.
const AssetPacks::Pack* Find(const std::string& name) {
    for (const auto& p : S().packs)
        if (p.name == name) return &p;
    return nullptr;
}

// A path inside the assets folder: relative, no climbing out, no empty parts.
bool PlainPath(const std::string& p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos ||
        p.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // Running up to and including the size lets a trailing slash show as an empty part: in "a/"
    // the second pass starts at 2, the size, finds "" and refuses the path.
    while (start <= p.size()) {
        const size_t end = std::min(p.find('/', start), p.size());
        const std::string part = p.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// Throws on the first bad entry, so Load gets either the full list or nothing. JSON errors come
// out as the library's own exceptions, the checks here as runtime_error.
std::vector<AssetPacks::Pack> Parse(const std::string& text, const std::string& where) {
    const auto j = nlohmann::json::parse(text);
    std::vector<AssetPacks::Pack> out;
    for (const auto& pj : j.at("packs")) {
        AssetPacks::Pack p;
        p.name = pj.at("name").get<std::string>();
        p.url = pj.at("url").get<std::string>();
        if (!PlainPath(p.url))
            throw std::runtime_error(where + ": pack " + p.name + ": url is not a plain path");
        p.bytes = pj.at("bytes").get<uint64_t>();
        for (const auto& s : pj.value("scenes", nlohmann::json::array()))
            p.scenes.push_back(s.get<std::string>());
        uint64_t end = 0;
        for (const auto& fj : pj.at("files")) {
            AssetPacks::Entry e{fj.at("path").get<std::string>(), fj.at("offset").get<uint64_t>(),
                                fj.at("size").get<uint64_t>()};
            if (!PlainPath(e.path))
                throw std::runtime_error(where + ": pack " + p.name + ": \"" + e.path +
                                         "\" is not a plain path");
            // Written as a subtraction because offset + size could wrap around in 64 bits. With
            // 100 bytes and offset 90, a size of 20 is over the 10 left and is refused; the first
            // test keeps the subtraction from going below zero.
            if (e.offset > p.bytes || e.size > p.bytes - e.offset)
                throw std::runtime_error(where + ": pack " + p.name + ": " + e.path + " runs past the pack");
            end = std::max(end, e.offset + e.size);
            p.files.push_back(std::move(e));
        }
        // The furthest file end must equal the declared size: ends at 40 and 100 accept only 100.
        // A pack without files passes only with 0 bytes.
        if (end != p.bytes)
            throw std::runtime_error(where + ": pack " + p.name + ": the files do not fill the pack");
        out.push_back(std::move(p));
    }
    return out;
}

// Writes a fetched pack's files; false and `error` when they do not fit the list.
bool Mount(const AssetPacks::Pack& p, const std::string& bytes, std::string& error) {
    // Parse bounded each entry by p.bytes, so once the sizes match, the substr below cannot start
    // past the end.
    if (bytes.size() != p.bytes) {
        error =
            "pack " + p.name + ": " + std::to_string(bytes.size()) + " bytes, not " + std::to_string(p.bytes);
        return false;
    }
    for (const auto& e : p.files) {
        const std::string file = Paths::AssetsPath() + "/" + e.path;
        std::string why;
        // Stops at the first file that fails, with `why` from whichever step failed. Files written
        // before it stay, and another fetch writes them again.
        if (!Directory::Create(Directory::ParentOf(file), &why) ||
            !File::WriteAllTextAtomic(file, std::string_view(bytes).substr(e.offset, e.size), &why)) {
            error = "pack " + p.name + ": " + e.path + ": " + why;
            return false;
        }
    }
    return true;
}

}  // namespace

// Rebuilds the list and the states from disk; the fetcher, listeners and generation are kept.
void AssetPacks::Load() {
    auto& s = S();
    s.packs.clear();
    s.status.clear();
    s.packOfFile.clear();
    const std::string where = Paths::AssetsPath() + "/packs.json";
    if (!File::Exists(where)) return;
    std::string why;
    auto text = File::ReadAllText(where, &why);
    try {
        if (!text) throw std::runtime_error(where + ": " + why);
        s.packs = Parse(*text, where);
    } catch (const nlohmann::json::exception& e) {
        Log::Error("asset packs: " + where + ": " + e.what() + "; their files are missing");
        s.packs.clear();
        return;
    } catch (const std::exception& e) {
        Log::Error(std::string("asset packs: ") + e.what() + "; their files are missing");
        s.packs.clear();
        return;
    }
    for (const auto& p : s.packs) {
        // A file already in place (the headless runner on a full folder) needs no download.
        bool present = !p.files.empty();
        for (const auto& e : p.files) {
            s.packOfFile[e.path] = p.name;
            present = present && File::Exists(Paths::AssetsPath() + "/" + e.path);
        }
        s.status[p.name].state = present ? PackState::Ready : PackState::Absent;
    }
}

void AssetPacks::Reset() {
    auto& s = S();
    s.packs.clear();
    s.status.clear();
    s.packOfFile.clear();
    s.fetcher = nullptr;
    s.listeners.clear();
    // Fetches still under way captured the old number, so their answers now count as stale.
    ++s.generation;
}

void AssetPacks::SetFetcher(Fetcher fetcher) { S().fetcher = std::move(fetcher); }

const std::vector<AssetPacks::Pack>& AssetPacks::Packs() { return S().packs; }

std::vector<std::string> AssetPacks::ForScene(const std::string& scene) {
    std::vector<std::string> out;
    for (const auto& p : S().packs)
        if (std::find(p.scenes.begin(), p.scenes.end(), scene) != p.scenes.end()) out.push_back(p.name);
    return out;
}

std::string AssetPacks::PackOf(const std::string& path) {
    auto it = S().packOfFile.find(path);
    return it == S().packOfFile.end() ? std::string() : it->second;
}

bool AssetPacks::Ready(const std::string& pack) {
    auto it = S().status.find(pack);
    return it == S().status.end() || it->second.state == PackState::Ready;
}

bool AssetPacks::AllReady(const std::vector<std::string>& packs) {
    return std::all_of(packs.begin(), packs.end(), [](const std::string& p) { return Ready(p); });
}

// Absent and Failed packs go on to the fetcher; an unknown name does nothing. With no fetcher the
// pack turns Failed rather than waiting, and a later call can try again once one is set.
void AssetPacks::Request(const std::string& name) {
    auto& s = S();
    const Pack* p = Find(name);
    if (!p) return;
    Status& st = s.status[name];
    if (st.state == PackState::Ready || st.state == PackState::Fetching) return;
    if (!s.fetcher) {
        st.state = PackState::Failed;
        st.error = "pack " + name + ": nothing can fetch it here";
        return;
    }
    // Set before the fetcher runs, since it may answer before returning and this would then
    // overwrite the result. It also clears the count and error of a failed try.
    st = Status{PackState::Fetching, 0, ""};
    const uint64_t generation = s.generation;
    auto stale = [generation] { return S().generation != generation; };
    s.fetcher(
        *p,
        [name, stale](uint64_t done, uint64_t) {
            if (!stale()) S().status[name].done = done;
        },
        [name, stale](std::optional<std::string> bytes, const std::string& error) {
            if (stale()) return;
            // Looked up anew rather than captured, because Load may have replaced the list in the
            // meantime without changing the generation.
            const Pack* pack = Find(name);
            if (!pack) return;
            Status& now = S().status[name];
            // Starts as the fetcher's reason and is replaced by Mount's if the bytes came but
            // could not be written. If both are empty, a general message is used below.
            std::string why = error;
            if (bytes && Mount(*pack, *bytes, why)) {
                // Ready is set before the listeners run, so one that asks about this pack sees it
                // as ready.
                now = Status{PackState::Ready, pack->bytes, ""};
                Log::Info("asset packs: " + name + " is in (" + std::to_string(pack->bytes) + " bytes)");
                for (const auto& l : S().listeners) l(*pack);
                return;
            }
            // `done` keeps its last count, so Share still includes the partial bytes until the
            // next Request zeroes it.
            now.state = PackState::Failed;
            now.error = why.empty() ? "pack " + name + ": the download failed" : why;
            Log::Warning("asset packs: " + now.error);
        });
}

void AssetPacks::RequestAll() {
    for (const auto& p : S().packs) Request(p.name);
}

// Weighted by size, not by number of packs: 300 bytes ready plus 50 of another pack's 100 give 350
// / 400 = 0.875. Unknown names are skipped, and a total of 0 counts as complete.
float AssetPacks::Share(const std::vector<std::string>& packs) {
    uint64_t total = 0, done = 0;
    for (const auto& name : packs) {
        const Pack* p = Find(name);
        if (!p) continue;
        total += p->bytes;
        const Status& st = S().status[name];
        // A ready pack counts in full whatever `done` says; for the others, a report above the
        // listed size is capped so the share stays within 1.
        done += st.state == PackState::Ready ? p->bytes : std::min(st.done, p->bytes);
    }
    return total ? static_cast<float>(static_cast<double>(done) / static_cast<double>(total)) : 1.f;
}

// "First" follows the order of the names passed in, not the order in which packs failed.
std::string AssetPacks::Failure(const std::vector<std::string>& packs) {
    for (const auto& name : packs) {
        auto it = S().status.find(name);
        if (it != S().status.end() && it->second.state == PackState::Failed) return it->second.error;
    }
    return "";
}

// Listeners run in the order added and stay until Reset. Packs that Load finds already on disk do
// not trigger them.
void AssetPacks::OnMounted(std::function<void(const Pack& pack)> listener) {
    S().listeners.push_back(std::move(listener));
}

}  // namespace platform
