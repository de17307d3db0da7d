#pragma once

#include <memory>

class cGraphicsRenderer;

// How hosts reach the skin renderer. Each service object holds one use of the shared
// renderer for its lifetime; when the last user lets go, the next one gets a fresh
// renderer with the default colours.
class cGraRendSvc {
public:
    cGraRendSvc();
    ~cGraRendSvc();
    cGraRendSvc(const cGraRendSvc&) = delete;
    cGraRendSvc& operator=(const cGraRendSvc&) = delete;

    // The one shared renderer of the process.
    std::shared_ptr<cGraphicsRenderer> DefaultGraphicsRenderer() const;
    // A new private renderer (colour previews): own templates, factors and events.
    std::shared_ptr<cGraphicsRenderer> NewGraphicsRenderer() const;

private:
    std::shared_ptr<cGraphicsRenderer> mShared;
};

// Factory for hosts that create the service by name.
std::unique_ptr<cGraRendSvc> CreateGraRendSvc();
