// Writes the stand-in bitmaps the kit tests embed, into the folder given as argument.
#include "TestBitmaps.h"

#include <cstdio>
#include <string>

using namespace testbitmaps;

namespace
{
// Succeeds only if the whole image was written and the file closed without error. fclose stands
// first in the return so that it runs even after a short write, and because buffered data may fail
// only there.
bool write(const std::string& path, const IndexedImage& image)
{
    const std::vector<unsigned char> bytes = encodeBmp(image, 8, false);
    // Binary mode keeps Windows from translating newline bytes inside the image.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    // The folder must already exist. The first failure skips the remaining files, leaves earlier
    // ones in place and gives exit code 1.
    const bool ok = write(folder + "/knob.bmp", stripImage(kKnobSize, kKnobFrames, kKnobSize)) &&
                    write(folder + "/onoff.bmp", stripImage(kButtonWidth, 2, kButtonHeight)) &&
                    write(folder + "/display.bmp", stripImage(kDisplayWidth, kDisplayStripFrames, kDisplayHeight)) &&
                    write(folder + "/kick.bmp", stripImage(kButtonWidth, 2, kButtonHeight)) &&
                    write(folder + "/panel.bmp", flatImage(kPanelWidth, kPanelHeight, kPanelColor)) &&
                    write(folder + "/field.bmp", flatImage(kFieldWidth, kFieldHeight, kFieldColor));
    return ok ? 0 : 1;
}
