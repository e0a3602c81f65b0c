// Converts the icon's XPM source into the PNG of one size that icon themes expect. The picture
// is scaled by a whole factor, pixel for pixel, so its one-pixel lines stay sharp.
#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: xpm_to_png INPUT.xpm SIZE OUTPUT.png\n");
        return 1;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]));
    const int size = std::atoi(argv[2]);
    const int side = icon.width();
    const bool wholeFactor = size > 0 && side > 0 && (size % side == 0 || side % size == 0);
    if (icon.isNull() || icon.height() != side || !wholeFactor) {
        std::fprintf(stderr,
                     "xpm_to_png: %s is no square picture that scales to %s by a whole factor\n",
                     argv[1], argv[2]);
        return 1;
    }
    const QImage scaled = icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!scaled.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "xpm_to_png: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
