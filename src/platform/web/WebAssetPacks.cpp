/*
 * Installs a fetcher that downloads a pack into memory through the browser. Each request has its
 * own heap PackFetch, carried in userData, which the progress callback reads and Ended deletes,
 * whether the request succeeded or failed.
 */
#include "platform/web/WebAssetPacks.h"

#include <emscripten/fetch.h>

#include <cstring>

#include "platform/io/AssetPacks.h"

namespace platform::web {

namespace {

struct PackFetch {
    AssetPacks::Progress progress;
    AssetPacks::Done done;
    std::string url;
};

PackFetch* Of(emscripten_fetch_t* f) { return static_cast<PackFetch*>(f->userData); }

void Ended(emscripten_fetch_t* f) {
    PackFetch* p = Of(f);
    const unsigned short status = f->status;
    std::optional<std::string> bytes;
    std::string error;
    if (status == 200 && f->data) {
        bytes.emplace(f->data, static_cast<size_t>(f->numBytes));
    } else {
        error = p->url + ": " +
                (status == 0 ? std::string("no answer (offline?)") : "HTTP " + std::to_string(status));
    }
    // The bytes are copied out before this because closing the fetch frees its buffer. The
    // PackFetch goes last, since done is called from inside it.
    emscripten_fetch_close(f);
    p->done(std::move(bytes), error);
    delete p;
}

}  // namespace

void UseBrowserPackFetch() {
    AssetPacks::SetFetcher(
        [](const AssetPacks::Pack& pack, AssetPacks::Progress progress, AssetPacks::Done done) {
            emscripten_fetch_attr_t attr;
            emscripten_fetch_attr_init(&attr);
            std::strcpy(attr.requestMethod, "GET");
            attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
            attr.userData = new PackFetch{std::move(progress), std::move(done), pack.url};
            attr.onsuccess = Ended;
            attr.onerror = Ended;
            attr.onprogress = [](emscripten_fetch_t* f) {
                // The chunk's offset plus its length is the count received so far: 200 bytes at
                // offset 1000 report 1200.
                Of(f)->progress(f->dataOffset + f->numBytes, f->totalBytes);
            };
            emscripten_fetch(&attr, pack.url.c_str());
        });
}

}  // namespace platform::web
