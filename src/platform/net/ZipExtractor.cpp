/*
 * Unpacks a zip archive into a directory that must not exist yet. A first pass checks the entries'
 * names, types and declared sizes before anything is written; a second pass writes into a staging
 * directory and counts the bytes that really come out. One rename at the end turns the staging
 * directory into the target, so a half-unpacked archive does not appear there. A failure during
 * the second pass removes the staging directory and returns the reason.
 */
#include "platform/net/ZipExtractor.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

namespace {

// The archive is only read, so it is closed with zip_discard, which writes nothing back.
struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

ZipExtractor::Result Fail(std::string what) {
    ZipExtractor::Result r;
    r.error = std::move(what);
    return r;
}

bool IsSymlink(zip_t* z, zip_uint64_t i) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, i, 0, &opsys, &attributes) != 0) return false;
    if (opsys != ZIP_OPSYS_UNIX) return false;
    // A Unix host keeps the file mode in the high 16 bits: 0xA1FF0000 gives 0xA1FF, whose type
    // bits 0xA000 mean a symbolic link.
    return ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Compares whole path components, so "a/bc" is not within "a/b". A root with a trailing slash ends
// in an empty component after normalizing, which the last test lets pass.
bool Within(const fs::path& root, const fs::path& p) {
    auto r = root.lexically_normal();
    auto n = p.lexically_normal();
    auto [a, b] = std::mismatch(r.begin(), r.end(), n.begin(), n.end());
    return a == r.end() || (a->empty() && std::next(a) == r.end());
}

}  // namespace

bool ZipExtractor::IsSafeEntryName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    if (name.find('\0') != std::string::npos) return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // "C:..." drive-rooted names
    size_t start = 0;
    // Both kinds of slash separate components. In "a/../b" the second one is ".." and the name is
    // refused, while "a..b" passes as one ordinary component.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

ZipExtractor::Result ZipExtractor::Extract(const std::string& archivePath, const std::string& targetDir,
                                           const Limits& limits, const std::string& stagingDir) {
    int err = 0;
    std::unique_ptr<zip_t, ArchiveCloser> z(zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        std::string text = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return Fail("cannot open archive " + archivePath + ": " + text);
    }
    zip_int64_t count = zip_get_num_entries(z.get(), 0);
    if (count < 0) return Fail("cannot read the entries of " + archivePath);
    if (static_cast<uint64_t>(count) > limits.maxEntries)
        return Fail("archive " + archivePath + " has " + std::to_string(count) +
                    " entries, more than the bound of " + std::to_string(limits.maxEntries));

    // Pass 1: refuse the whole archive before writing anything.
    std::vector<std::string> names(static_cast<size_t>(count));
    uint64_t declared = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            return Fail("cannot read entry " + std::to_string(i) + " of " + archivePath);
        std::string name = st.name;
        if (!IsSafeEntryName(name))
            return Fail("refused entry \"" + name + "\" of " + archivePath + ": outside the target");
        if (IsSymlink(z.get(), static_cast<zip_uint64_t>(i)))
            return Fail("refused entry \"" + name + "\" of " + archivePath + ": symbolic link");
        // An entry without a declared size adds nothing here; the count in the second pass covers
        // it.
        if (st.valid & ZIP_STAT_SIZE) declared += st.size;
        if (declared > limits.maxTotalBytes)
            return Fail("archive " + archivePath + " unpacks to more than " +
                        std::to_string(limits.maxTotalBytes) + " bytes");
        names[static_cast<size_t>(i)] = std::move(name);
    }

    std::error_code ec;
    fs::path target(targetDir);
    if (fs::exists(target, ec)) return Fail("target " + targetDir + " already exists");
    fs::path staging = stagingDir;
    // By default the staging directory lies beside the target, "game.partial" for "game", because
    // a rename works only within one file system. A caller's own directory has to meet that too.
    if (stagingDir.empty()) {
        staging = target;
        staging += ".partial";
    }
    // Clears what an interrupted run left behind. Whatever is already in the staging directory is
    // deleted, so a caller must not name one with content to keep.
    fs::remove_all(staging, ec);
    fs::create_directories(staging, ec);
    if (ec) return Fail("cannot create " + staging.string() + ": " + ec.message());
    // A failed clean-up is ignored; the caller gets the reason that led here.
    auto abandon = [&](std::string what) {
        std::error_code ignore;
        fs::remove_all(staging, ignore);
        return Fail(std::move(what));
    };

    Result result;
    std::vector<char> buffer(64 * 1024);
    for (zip_int64_t i = 0; i < count; ++i) {
        const std::string& name = names[static_cast<size_t>(i)];
        fs::path out = staging / fs::path(name);
        // A second check, on the joined path as the file system library reads it rather than on
        // the text of the name.
        if (!Within(staging, out)) return abandon("refused entry \"" + name + "\" of " + archivePath);
        if (name.back() == '/' || name.back() == '\\') {
            fs::create_directories(out, ec);
            if (ec) return abandon("cannot create " + out.string() + ": " + ec.message());
            continue;
        }
        // An archive may list a file without an entry for its directory.
        fs::create_directories(out.parent_path(), ec);
        if (ec) return abandon("cannot create " + out.parent_path().string() + ": " + ec.message());
        std::unique_ptr<zip_file_t, EntryCloser> in(
            zip_fopen_index(z.get(), static_cast<zip_uint64_t>(i), 0));
        if (!in)
            return abandon("cannot read entry \"" + name + "\" of " + archivePath + ": " +
                           zip_strerror(z.get()));
        std::unique_ptr<FILE, FileCloser> file(std::fopen(out.c_str(), "wb"));
        if (!file) return abandon("cannot write " + out.string());
        for (;;) {
            zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
            if (n < 0)
                return abandon("damaged entry \"" + name + "\" of " + archivePath + ": " +
                               zip_error_strerror(zip_file_get_error(in.get())));
            if (n == 0) break;
            // Counted before the write, so the block that passes the bound does not reach the
            // file: with a bound of 100000, a first block of 65536 is written and a second full
            // one is refused at 131072.
            result.bytes += static_cast<uint64_t>(n);
            // Declared sizes can lie; count what really comes out.
            if (result.bytes > limits.maxTotalBytes)
                return abandon("archive " + archivePath + " unpacks to more than " +
                               std::to_string(limits.maxTotalBytes) + " bytes");
            if (std::fwrite(buffer.data(), 1, static_cast<size_t>(n), file.get()) != static_cast<size_t>(n))
                return abandon("cannot write " + out.string());
        }
        // Closed by hand because buffered data may be written only now, and a full disk then shows
        // in fclose's result, which FileCloser drops.
        if (std::fclose(file.release()) != 0) return abandon("cannot write " + out.string());
        ++result.files;
    }
    fs::rename(staging, target, ec);
    if (ec) return abandon("cannot move " + staging.string() + " to " + targetDir + ": " + ec.message());
    result.ok = true;
    return result;
}

}  // namespace platform
