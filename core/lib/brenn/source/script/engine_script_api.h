// The engine script interface's entry: what a scene's script context gets of the engine's
// assets, drawing, sound and music, each part only while its service is active.
#pragma once

namespace Ivra {

class cApiAssetManager;
class cApplication;
class cModuleHobbin;
class cQuenContextStated;

// Called by the harness for every context it builds. A missing module or inactive service is
// no error: what depends on it is left out. Nothing registered before a failure is undone.
void register_engine_script_api(cQuenContextStated& context, cApplication& application);

// The asset types, then the graphics functions with "Graphics" and the sound and music
// functions with "Audio". The asset manager is not used: the bodies look it up when called.
void _register_api_functions(cQuenContextStated& context, cApplication& application, cModuleHobbin& platform,
                             cApiAssetManager& assets);

}  // namespace Ivra
