#pragma once

#include "controls/render/GraCtlTypes.h"
#include "controls/render/GraphicFunctions.h"

#include <QObject>
#include <memory>

class QPainter;
class frmGraphicsHolder;

enum enGraRenBoxType : qint32 {
    grbtNormal = 0,      // square-cornered large boxes
    grbtCurvedSmall = 1, // curved outer box, small inner box
};

enum enGraCtlPresetCols : qint32 {
    gcpCustom = 0,
    gcpGrey = 1,
    gcpBlue = 2,
    gcpStrawberries = 3,
    gcpBanana = 4,
    gcpGreenLeaf = 5,
    gcpOatmeal = 6,
    gcpChocolate = 7,
    gcpMarine = 8,
    gcpGunMetal = 9,
    gcpCorvanev2 = 10,
    gcpSilver = 11,
};

// The skin renderer: recolours the grey templates by three channel factors, derives the
// colours hosts use for their own surfaces and draws bevelled boxes from the templates.
// Hosts take the shared one (or a private one for previews) from cGraRendSvc; the
// controls of this library take the shared one themselves.
class cGraphicsRenderer : public QObject {
    Q_OBJECT
public:
    cGraphicsRenderer();
    ~cGraphicsRenderer() override;

    // Box primitives (pixels of the painter's device).
    void DrawLargeOuterBox(QPainter& hDC, const tyRECT& rct, qint32 FillColour);
    void DrawLargeInnerBox(QPainter& hDC, const tyRECT& rct, qint32 FillColour);
    void DrawCurvedOuterBox(QPainter& hDC, const tyRECT& rct, qint32 FillColour);
    void DrawSmallInnerBox(QPainter& hDC, const tyRECT& rct, qint32 FillColour);
    // The outer or inner box of BoxType; nothing for another value.
    void DrawOuterBox(QPainter& hDC, const tyRECT& rct, qint32 FillColour);
    void DrawInnerBox(QPainter& hDC, const tyRECT& rct, qint32 FillColour);
    enGraRenBoxType BoxType() const { return mBoxType; }
    void SetBoxType(enGraRenBoxType value) { mBoxType = value; }
    // A tab-page box cut from the first tab template.
    void DrawTabBox(QPainter& hDC, const tyRECT& rct);

    qint32 MainColour() const { return mFactors.MainColour; }
    qint32 InnerColour() const { return mFactors.InnerColour; }
    qint32 LightColour() const { return mFactors.LightColour; }

    void SetCustomFactors(float RedFactor, float GreenFactor, float BlueFactor);
    // Factors that turn main grey 170 into the colour.
    void SetToColour(qint32 Colour);
    float RedCustomFactor() const { return mFactors.RedCustomFactor; }
    float GreenCustomFactor() const { return mFactors.GreenCustomFactor; }
    float BlueCustomFactor() const { return mFactors.BlueCustomFactor; }
    // Each clamps to 0..2 and writes the clamped value back into the caller's variable.
    void SetRedCustomFactor(float& value);
    void SetGreenCustomFactor(float& value);
    void SetBlueCustomFactor(float& value);
    void UsePresetFactors(qint32 ColourPreset);
    enGraCtlPresetCols ColourSet() const { return mColourSet; }

    // Recolours a width x height picture with this renderer's factors.
    void ProcessPicture(const QImage& Source, QImage& Dest, int Width, int Height) const;

    bool RaiseEvents() const { return mRaiseEvents; }
    void SetRaiseEvents(bool value) { mRaiseEvents = value; }

    // The shared renderer, not counted as a use; null while nobody holds it.
    std::shared_ptr<cGraphicsRenderer> DefaultGraphicsRenderer() const;
    bool IsGlobalRenderer() const { return mIsGlobalRenderer; }

    OLE_COLOR TextColour() const { return mTextColour; }
    void SetTextColour(OLE_COLOR value);
    OLE_COLOR InnerTextColour() const { return mInnerTextColour; }
    void SetInnerTextColour(OLE_COLOR value);

    // For the library's own controls.
    frmGraphicsHolder* GraphicsHolder() const { return mHolder.get(); }
    void SetIsGlobalRenderer(bool value) { mIsGlobalRenderer = value; }
    const GraphicFunctions::tyFactors& Factors() const { return mFactors; }

    // The factors and text colours of a preset (1..11); false for any other value.
    struct tyPreset {
        float Red, Green, Blue;
        OLE_COLOR TextColour, InnerTextColour;
    };
    static bool PresetOf(qint32 preset, tyPreset& out);

signals:
    void FactorsChanged();

private:
    void Changed();
    void SetFactor(float& field, float& value);
    void DrawBox(QPainter& dc, const tyRECT& r, qint32 fill, int quadX, int quadY, int corner, int edgeLenTB);

    bool mIsGlobalRenderer = false;
    std::unique_ptr<frmGraphicsHolder> mHolder;
    GraphicFunctions::tyFactors mFactors;
    enGraCtlPresetCols mColourSet = gcpSilver;
    OLE_COLOR mTextColour = 0x4F4F4F;
    OLE_COLOR mInnerTextColour = 0xFFFFFF;
    enGraRenBoxType mBoxType = grbtNormal;
    bool mRaiseEvents = true;
};
