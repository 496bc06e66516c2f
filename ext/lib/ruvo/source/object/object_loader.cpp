// crObjectLoader: one worker thread per start; a failed load or delegate call is logged and ends
// the load, never the process.
#include "object/object_loader.h"

#include <exception>

#include <glog/logging.h>

namespace Ivra::Ruvo {

crObjectLoader::crObjectLoader(cApplication* application, std::int32_t owner_tag)
    : _application(application), _ownerTag(owner_tag) {}

crObjectLoader::~crObjectLoader() { join(); }

std::int64_t crObjectLoader::get_parameter(std::int64_t key, std::int64_t fallback) const {
    const auto found = _parameters.find(key);
    return found == _parameters.end() ? fallback : found->second;
}

void crObjectLoader::start() {
    join();
    _worker = std::make_shared<_WorkerThread>(this);
}

void crObjectLoader::join() {
    if (_worker) _worker->join();
}

crObjectLoader::_WorkerThread::_WorkerThread(crObjectLoader* loader)
    : _loader(loader), _thread([this] { run(); }) {}

crObjectLoader::_WorkerThread::~_WorkerThread() {
    join();
    // Only when released on its own thread, which owners must not do: better than terminating.
    if (_thread.joinable()) _thread.detach();
}

void crObjectLoader::_WorkerThread::join() {
    if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) _thread.join();
}

int crObjectLoader::_WorkerThread::run() {
    std::shared_ptr<crObject> result;
    try {
        result = _loader->load();
    } catch (const std::exception& error) {
        LOG(ERROR) << "Background object load failed: " << error.what();
    } catch (...) {
        LOG(ERROR) << "Background object load failed with an unknown exception";
    }
    if (auto delegate = _loader->_delegate.lock()) {
        try {
            delegate->on_object_loaded(_loader, result);
        } catch (const std::exception& error) {
            LOG(ERROR) << "Background object delegate failed: " << error.what();
        } catch (...) {
            LOG(ERROR) << "Background object delegate failed with an unknown exception";
        }
    }
    return 0;
}

}  // namespace Ivra::Ruvo
