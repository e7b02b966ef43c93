// Reference-counted artwork: a BMP decoded once into opaque 32-bit pixels, or reduced from one.
#pragma once

#include "BitmapReduction.h"
#include "GuiTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Shared ownership without smart pointers, so views, frames and editors can hand the same
// bitmap or scheme around: the creator holds one reference, each holder adds one with remember
// and drops it with forget; the last forget deletes the object.
class CReferenceCounter
{
public:
    CReferenceCounter() = default;
    CReferenceCounter(const CReferenceCounter&) = delete;
    CReferenceCounter& operator=(const CReferenceCounter&) = delete;

    void remember() { ++references; }
    void forget()
    {
        if (--references == 0)
            delete this;
    }
    long getNbReference() const { return references; }
    virtual ~CReferenceCounter() = default;

private:
    long references = 1;
};

// Holds one reference to a counted object (a bitmap, a scheme) and drops it when it ends or is
// reset, so its owner never pairs remember with forget by hand. It takes over the reference a
// new object is made with.
template <class Counted> class SharedReference
{
public:
    SharedReference() = default;
    explicit SharedReference(Counted* adopted) : object(adopted) {}
    ~SharedReference() { reset(); }
    SharedReference(const SharedReference&) = delete;
    SharedReference& operator=(const SharedReference&) = delete;

    // Drops the reference held, if any, and holds adopted's instead.
    void reset(Counted* adopted = nullptr)
    {
        Counted* dropped = object;
        object = adopted;
        if (dropped)
            dropped->forget();
    }
    Counted* get() const { return object; }
    Counted* operator->() const { return object; }
    explicit operator bool() const { return object != nullptr; }

private:
    Counted* object = nullptr;
};

class CBitmap : public CReferenceCounter
{
public:
    // Loads the BMP embedded in the plug-in library under resourceId, in the set drawn for scale
    // (1, or 2 and 3 for screens of double and triple density: see BitmapResource.h), or the
    // normal one when the library has no such drawing of it.
    explicit CBitmap(long resourceId, int scale = 1);
    // Decodes a BMP file image held in memory, drawn for scale (1, 2 or 3).
    CBitmap(const unsigned char* data, std::size_t size, int scale = 1);
    // The film strip of resourceId as a panel shown at scale shows it at place, for scales
    // between the drawn sets: reduced from the set drawn at the next whole scale up
    // (BitmapReduction.h), or the normal set when the library has no such drawing of it.
    CBitmap(long resourceId, double scale, const StripPlace& place);

    // False when the resource was missing or not a BMP the kit reads (8-bit palettised or
    // 24-bit, uncompressed); such a bitmap is 0 x 0 and draws nothing.
    bool isLoaded() const { return !pixels.empty(); }
    long getResourceId() const { return resourceId; }
    // Size in panel pixels, the same in every set.
    int getWidth() const { return place.width; }
    int getHeight() const { return place.frameHeight * place.frames; }
    // Device pixels per panel pixel.
    double getScale() const { return scale; }
    int getPixelWidth() const { return pixelWidth; }
    int getPixelHeight() const { return pixelHeight; }
    // getPixelHeight rows top first, each getPixelWidth pixels 0xffRRGGBB.
    const std::uint32_t* getPixels() const { return pixels.data(); }
    // The pixel where a point of the bitmap lies, given in panel pixels from its top-left corner:
    // each frame of a strip has as many rows as its place on the panel at the scale spans.
    CPoint pixelOf(const CPoint& point) const;

private:
    void load(long resourceId, int scale);
    void decode(const unsigned char* data, std::size_t size);

    long resourceId = -1;
    double scale = 1.0;
    // Where the bitmap lies on the panel: only a reduced strip's is not the whole bitmap at 0, 0.
    StripPlace place{};
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::vector<std::uint32_t> pixels;
};

using SharedBitmap = SharedReference<CBitmap>;
