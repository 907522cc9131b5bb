// brick_layout MODEL.json OUT.json [--asset-root DIR]
// Turns a building model (pieces under a "Layout" child with a Test component) into a building
// template whose ListBricks holds every brick, inactive, in laying order.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/registration.h"
#include "platform/core/log.h"
#include "source_assets.h"
#include "tools/brick_layout/brick_layout.h"

namespace {

// Gives exit code 2 for a bad command line; main keeps 1 for failures while reading, laying out or
// writing.
int usage() {
  std::cerr << "usage: brick_layout MODEL.json OUT.json [--asset-root DIR]\n"
               "  MODEL.json and OUT.json are file paths; templates and materials named inside the\n"
               "  model are asset paths below DIR (default: the build's assets folder)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string modelFile, outFile, root = SW_ASSET_DIR;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--asset-root" && i + 1 < argc)
      root = argv[++i];
    else if (modelFile.empty())
      modelFile = arg;
    else if (outFile.empty())
      outFile = arg;
    else
      return usage();
  }
  // The second file name is filled only after the first, so this one test covers both being
  // missing.
  if (outFile.empty()) return usage();

  // Component types and asset loaders are in place before the model is loaded below, since it
  // holds components and names assets.
  sw::app::registerComponentTypes();
  sw::AssetRegistry assets(root);
  sw::app::addAssetLoaders(assets);

  std::ifstream in(modelFile);
  if (!in) {
    std::cerr << modelFile << ": cannot be read\n";
    return 1;
  }
  // The extra parentheses around the first iterator stop this line from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  try {
    std::shared_ptr<sw::Template> model = sw::loadTemplateText(assets, text, modelFile);
    sw::Engine engine;
    engine.setScene(std::make_unique<sw::Scene>("BrickLayout"));
    // layOut needs the scene in edit mode before it copies the model in.
    engine.scene()->setEditMode(true);
    std::string error;
    sw::Json result = sw::brick_layout::layOut(engine, *model->root, error);
    if (result.is_null()) {
      std::cerr << modelFile << ": " << error << "\n";
      return 1;
    }
    std::ofstream out(outFile);
    out << result.dump(1) << "\n";
    // This also catches a failed open, because the stream's fail state lasts through the write.
    if (!out) {
      std::cerr << outFile << ": cannot be written\n";
      return 1;
    }
    // The count comes from the JSON just written, so it shows what the file holds.
    std::size_t bricks = 0;
    for (const sw::Json& component : result["components"])
      if (component.value("type", "") == "Building") bricks = component["ListBricks"].size();
    std::cout << outFile << ": " << bricks << " bricks\n";
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
