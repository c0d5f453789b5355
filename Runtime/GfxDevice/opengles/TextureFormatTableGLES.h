#pragma once

// How the device uploads each texture format code (0 to 40): GL internal format, format and type,
// and the code an unsupported format is converted into (0: 8-bit RGBA). An internal format of -1
// or 0 marks a code GL cannot take as stored; compressed codes have only an internal format.
struct TextureFormatGLES
{
    int internalFormat;
    int format;
    int type;
    int fallback;
};

// The row of a code; codes outside 0..40 get the empty row.
const TextureFormatGLES& GetTextureFormatGLES(int format);
