// Fixed-point bilinear scaling of in-memory pictures (see images.h for the
// form) and the in-place rescale of the status skin.
#pragma once

#include <cstddef>

// Scales the source picture into the target, whose header already holds the
// target width and height; also sets the target's size field. Each target
// byte is the bilinear mix of the four nearest source pixels, rounded half
// up; alpha is mixed like the colours; when the target has two rows or more
// its last row repeats the row above it. The caller makes sure the target
// buffer holds image_bytes(width, height). False (target untouched) when
// either header is not a drawable picture.
bool Bilinear(const char* source, char* target);

// Scales the picture in `image` (capacity bytes) in place to width x height
// and moves its 100-byte layout trailer behind the new pixels. The old
// picture and trailer are copied to private scratch memory first, so no
// neighbouring data is touched. The skin loader computes the new size
// (getckbli) and repairs window_zoom before it calls this. Result: the new
// size field, or 0 (image unchanged) when the picture is not drawable, a
// side is below 1, or the scaled picture and its trailer do not fit.
int bmpdxzh(char* image, std::size_t capacity, int width, int height);
