// A drawing surface for views: the kit's drawing code calls only this, so every back end shares it.
#pragma once

#include "GuiTypes.h"

class CBitmap;

class CDrawContext
{
public:
    CDrawContext() = default;
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;
    virtual ~CDrawContext() = default;

    // Copies the part of bitmap that starts at source and has the size of dest into dest.
    virtual void drawBitmap(const CBitmap& bitmap, const CRect& dest, const CPoint& source) = 0;
    virtual void fillRect(const CRect& rect, const CColor& color) = 0;
    // One pixel wide, both end points included.
    virtual void drawLine(const CPoint& from, const CPoint& to, const CColor& color) = 0;
    // One line of text inside rect, vertically centred, clipped to rect.
    virtual void drawString(const char* text, const CRect& rect, CFont font, const CColor& color,
                            CHoriTxtAlign align) = 0;
    virtual int getStringWidth(const char* text, CFont font) = 0;
};
