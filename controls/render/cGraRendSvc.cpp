#include "controls/render/cGraRendSvc.h"

#include "controls/render/GraphicFunctions.h"
#include "controls/render/cGraphicsRenderer.h"

cGraRendSvc::cGraRendSvc()
    : mShared(GraphicFunctions::AcquireDefaultRenderer())
{
}

cGraRendSvc::~cGraRendSvc()
{
    mShared.reset();
    GraphicFunctions::ReleaseDefaultRenderer();
}

std::shared_ptr<cGraphicsRenderer> cGraRendSvc::DefaultGraphicsRenderer() const
{
    // The shared one of the moment (a service outliving a reset still hands out the current one).
    auto current = GraphicFunctions::CurrentDefaultRenderer();
    return current ? current : mShared;
}

std::shared_ptr<cGraphicsRenderer> cGraRendSvc::NewGraphicsRenderer() const
{
    return std::make_shared<cGraphicsRenderer>();
}

std::unique_ptr<cGraRendSvc> CreateGraRendSvc()
{
    return std::make_unique<cGraRendSvc>();
}
