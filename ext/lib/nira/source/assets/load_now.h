// load_now: the forced look-up of a sprite or tileset asset for code that needs its content at
// once (tile maps, the object database).
#pragma once

#include <memory>
#include <string>

namespace Ivra {
class cApiAssetManager;
}

namespace Ivra::Nira {

// The asset of class T (cnAssetSprite or cnAssetTileset) under id with its content loaded: a
// running loader is waited for, an asset with nothing loaded is loaded on this thread. Empty
// when no such asset exists or it still has no content (a failed load is logged).
template <class T>
std::shared_ptr<T> load_now(cApiAssetManager& assets, const std::string& id);

}  // namespace Ivra::Nira
