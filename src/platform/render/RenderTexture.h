#pragma once
#include <memory>
#include <string>

namespace platform {

// An off-screen picture a camera renders into (weapon, trophy and animal previews) and a raw
// image shows. Only the size lives here; the backend keeps its GPU objects in `backendData`.
class RenderTexture {
public:
    RenderTexture(int width, int height, std::string name = {});
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    // A small number naming this texture for widgets that keep an id (a raw image's texture);
    // Find gives the texture back while it exists, else nullptr. Ids are never reused.
    int id() const { return id_; }
    static RenderTexture* Find(int id);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    // Changes the size; the backend re-creates its objects on the next frame.
    void Resize(int width, int height);
    int version() const { return version_; }

    std::shared_ptr<void> backendData;

private:
    int width_;
    int height_;
    std::string name_;
    int version_ = 0;
    int id_ = 0;
};

}  // namespace platform
