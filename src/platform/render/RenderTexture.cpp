#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <unordered_map>

namespace platform {

namespace {
// Keeps a bad size from a data file from asking the GPU for nothing or for gigabytes.
int ClampSize(int v) { return std::clamp(v, 1, 4096); }

std::unordered_map<int, RenderTexture*>& Registry() {
    static std::unordered_map<int, RenderTexture*> r;
    return r;
}
int gNextId = 1;
}  // namespace

RenderTexture::RenderTexture(int width, int height, std::string name)
    : width_(ClampSize(width)), height_(ClampSize(height)), name_(std::move(name)), id_(gNextId++) {
    Registry()[id_] = this;
}

RenderTexture::~RenderTexture() { Registry().erase(id_); }

RenderTexture* RenderTexture::Find(int id) {
    auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : it->second;
}

void RenderTexture::Resize(int width, int height) {
    width = ClampSize(width);
    height = ClampSize(height);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    ++version_;
}

}  // namespace platform
