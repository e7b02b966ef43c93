// The tests decode the committed BMP files with the kit's CBitmap; they embed none themselves.
#include "BitmapResource.h"

const unsigned char* findBitmapResource(int, std::size_t*) { return nullptr; }
