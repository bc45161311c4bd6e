// The vehicle lines a player receives carry no path: the picture field
// keeps its file name only, whatever folders the game named.
#include "files/pieces.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

TEST(ligne_envoyee, the_picture_field_keeps_its_file_name_only)
{
    const struct {
        const char* fichier;
        const char* envoye;
    } cas[] = {
        {"rouge.png", "rouge.png"},
        {"pieces/rouge.png", "rouge.png"},
        {"/home/arbitre/secret/rouge.png", "rouge.png"},
        {"..\\autre\\rouge.bmp", "rouge.bmp"},
        {"../../x/y/", ""},
        {"", ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.fichier);
        voitures vs;
        const zepion& v = vs.Add({.Posx = 1.5, .Posy = 2, .Angle = 0, .w = 1, .h = 2, .Notes = "Alpha",
                                  .fichier = c.fichier, .glissade1 = 1, .glissade2 = 2, .glissade3 = 3,
                                  .glissade4 = 4});
        EXPECT_EQ(ligne_voiture_envoyee(v, QChar(',')), std::string("1,5;2;0;1;2;Alpha;") + c.envoye + ";4;3;2;1");
        // The referee's own files keep the field as it stands.
        EXPECT_EQ(ligne_voiture(v, QChar(',')), std::string("1,5;2;0;1;2;Alpha;") + c.fichier + ";4;3;2;1");
    }
}

} // namespace
} // namespace vorlan
