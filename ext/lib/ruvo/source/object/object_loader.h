// crObjectLoader: builds one scene object on a worker thread of its own and hands it to a
// delegate on that thread; crObjectLoaderDelegate receives it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <thread>

#include "object/object.h"

namespace Ivra::Ruvo {

class crObjectLoader;

class crObjectLoaderDelegate {
public:
    virtual ~crObjectLoaderDelegate() = default;
    // On the worker thread; the object is empty when the load failed. Guard your own state.
    virtual void on_object_loaded(crObjectLoader* loader, std::shared_ptr<crObject>& object) = 0;
};

// No lock of its own: the owner guards cancelled and the parameters with the delegate's lock.
class crObjectLoader {
public:
    crObjectLoader(cApplication* application, std::int32_t owner_tag);
    // Joins too, but a subclass must join first in its own destructor (see join).
    virtual ~crObjectLoader();
    crObjectLoader(const crObjectLoader&) = delete;
    crObjectLoader& operator=(const crObjectLoader&) = delete;

    // Builds the object; runs on the worker thread.
    virtual std::shared_ptr<crObject> load() = 0;
    // True: the owner calls load on its own thread instead of starting a worker.
    virtual bool load_immediately() { return false; }

    void set_parameter(std::int64_t key, std::int64_t value) { _parameters[key] = value; }
    std::int64_t get_parameter(std::int64_t key, std::int64_t fallback) const;
    // Held weakly: a delegate gone before the load ends gets no call.
    void set_delegate(const std::shared_ptr<crObjectLoaderDelegate>& delegate) { _delegate = delegate; }

    // Waits for a previous load and its delegate call, then loads again on a new worker.
    // Never call it (nor destroy the loader) from load or the delegate.
    void start();
    // Waits for a running load and its delegate call. Every concrete loader's destructor calls it
    // first, so load never runs on a half-destroyed object.
    void join();

    // Set by the owner when it no longer wants the result; read only by the delegate.
    bool cancelled = false;

protected:
    cApplication* get_application() const { return _application; }
    std::int32_t get_owner_tag() const { return _ownerTag; }

private:
    class _WorkerThread {
    public:
        explicit _WorkerThread(crObjectLoader* loader);
        virtual ~_WorkerThread();
        _WorkerThread(const _WorkerThread&) = delete;
        _WorkerThread& operator=(const _WorkerThread&) = delete;

        virtual int run();
        void join();

    private:
        crObjectLoader* _loader;
        std::thread _thread;
    };

    std::map<std::int64_t, std::int64_t> _parameters;
    std::weak_ptr<crObjectLoaderDelegate> _delegate;
    cApplication* _application;
    std::int32_t _ownerTag;
    std::shared_ptr<_WorkerThread> _worker;
};

}  // namespace Ivra::Ruvo
