// A numbered picture (an image index without a standard one) is drawn once
// per index and size and shared by every button that shows it.
#include <gtest/gtest.h>
#include <QIcon>
#include <QImage>

#include "masks/widgets/aspetto.h"

namespace {

QImage immagine(const QIcon& i, int lato)
{
    return i.pixmap(lato, lato).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(Icone, ANumberedPictureIsSharedByIndexAndSize)
{
    struct {
        int indice, dimensione;
    } casi[] = {{5, 16}, {5, 32}, {6, 16}, {105, 16}};
    std::vector<QImage> disegni;
    for (const auto& c : casi) {
        const QIcon a = IconaImmagine(c.indice, c.dimensione);
        const QIcon b = IconaImmagine(c.indice, c.dimensione);
        EXPECT_EQ(a.cacheKey(), b.cacheKey()) << c.indice << ' ' << c.dimensione;
        EXPECT_EQ(a.availableSizes(), QList<QSize>{QSize(c.dimensione, c.dimensione)}) << c.indice << ' ' << c.dimensione;
        disegni.push_back(immagine(a, c.dimensione));
        EXPECT_EQ(immagine(b, c.dimensione), disegni.back());
    }
    // Another index draws another number; 105 shows its last two digits, as 5 does.
    EXPECT_NE(disegni[0], disegni[2]);
    EXPECT_EQ(disegni[0], disegni[3]);
    EXPECT_NE(IconaImmagine(5, 16).cacheKey(), IconaImmagine(105, 16).cacheKey());
}

} // namespace
