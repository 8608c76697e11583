// Bakes the walkable mesh of every level scene into assets/scenes/<n>.nav, which the game loads
// instead of baking at start-up. Run it whenever a scene (tools/gen_scenes.py) or the way its
// ground and obstacles are read changes; the game tells when a file no longer fits.
//   build/bake_navmesh [ASSETS_DIR]
#include <iostream>
#include <string>

#include "content/LevelNavMesh.h"
#include "content/LevelSceneData.h"
#include "platform/io/File.h"
#include "platform/io/Paths.h"
#include "platform/scene/Resources.h"

int main(int argc, char** argv) {
    if (argc > 1) platform::Paths::SetAssetsPath(argv[1]);
    for (int n = 1; n <= 6; ++n) {
        const std::string name = std::to_string(n), file = "scenes/" + name + ".json";
        try {
            auto text = platform::Resources::LoadText(file);
            if (!text) throw std::runtime_error(file + ": not found");
            auto data = content::LevelSceneData::Parse(*text, file);
            auto field = data.MakeHeightfield();
            auto input = content::LevelNavInput(data, field);
            std::string error;
            auto mesh = platform::NavMesh::Bake(input, &error);
            if (!mesh) throw std::runtime_error(file + ": " + error);
            const std::string out = content::NavFilePath(name);
            if (!platform::File::WriteAllTextAtomic(out, content::NavFileBytes(input, *mesh), &error))
                throw std::runtime_error(error);
            std::cout << out << ": " << mesh->polygonCount() << " polygons\n";
        } catch (const std::exception& e) {
            std::cerr << "bake_navmesh: " << e.what() << "\n";
            return 2;
        }
    }
    return 0;
}
