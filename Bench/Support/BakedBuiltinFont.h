#pragma once

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Tools/DataBuilder/FontBaker.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// The built-in font as the data builder bakes it (DejaVu Sans at 16 pixels, with its kerning
// pairs), made once with the object model started; the benchmark ends when it cannot be baked.
// For the benchmarks that link the data builder.
inline Font& BakedBuiltinFont()
{
    static Font* font = []
    {
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        Font* baked = CreateObjectFromCode<Font>();
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        std::string error;
        if (!FontBaker::Bake("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16,
                             {{32, 126}, {160, 255}}, *baked, *texture, &error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        return baked;
    }();
    return *font;
}
