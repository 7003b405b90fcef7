#pragma once
// The few fields of the wrapper's root that the game host reads and writes.
// KTGameWrapperRoot reaches KTGameWrapper::instance (null-safe); tests put
// their own in its place.

namespace rt {
class DisplayObject;
}

namespace wr {

class IWrapperRoot {
public:
    virtual ~IWrapperRoot() = default;
    virtual bool showGameStartAd() const = 0;
    virtual bool show3rdPartyWithInternal() const = 0;
    virtual bool useExactScale() const = 0;
    virtual void setUseExactScale(bool exact) = 0;
    virtual void setGpuEngine(bool usesGpuEngine, rt::DisplayObject* gpuEngineRoot) = 0;
};

class KTGameWrapperRoot final : public IWrapperRoot {
public:
    bool showGameStartAd() const override;
    bool show3rdPartyWithInternal() const override;
    bool useExactScale() const override;
    void setUseExactScale(bool exact) override;
    void setGpuEngine(bool usesGpuEngine, rt::DisplayObject* gpuEngineRoot) override;
};

}  // namespace wr
