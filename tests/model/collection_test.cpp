// The piece collections: Add and its skid order, positions, removal and the
// nearest piece.
#include "model/collection.h"
#include "model/pi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vorlan {
namespace {

// Fills voitures and decors through Add, then checks what they answer by position, by key and by
// place on the board. Positions start at 1 and follow the order of adding, so 0 is free to mean
// "no piece" in nearest and sous_le_point. Add without a key gives a reference, while Add with a
// key gives a pointer that is null when the key is taken. Small helpers build a three-piece
// collection and read its names back in order.
TEST(collection, add_sets_every_property_and_skid_order)
{
    voitures v;
    const zepion& c = v.Add({.Posx = 3, .Posy = 4, .Angle = 0.5, .w = 0.75, .h = 1.5, .Notes = "Rouge", .fichier = "rouge.bmp", .glissade1 = 4, .glissade2 = 3, .glissade3 = 2, .glissade4 = 1});
    EXPECT_EQ(c.Posx(), 3);
    EXPECT_EQ(c.Posy(), 4);
    EXPECT_EQ(c.Angle(), 0.5);
    EXPECT_EQ(c.w(), 0.75);
    EXPECT_EQ(c.h(), 1.5);
    EXPECT_EQ(c.Notes(), "Rouge");
    EXPECT_EQ(c.fichier(), "rouge.bmp");
    EXPECT_EQ(c.glissade4(), 1);
    EXPECT_EQ(c.glissade3(), 2);
    EXPECT_EQ(c.glissade2(), 3);
    EXPECT_EQ(c.glissade1(), 4);
    EXPECT_FALSE(c.has_history());

    // The slide values now rise from 1 to 4 where the car's fell from 4 to 1, so a mix-up between
    // two of them shows in either collection.
    decors d;
    const zepion& o = d.Add({.Posx = 3, .Posy = 4, .Angle = 0.5, .w = 0.75, .h = 1.5, .Notes = "Arbre", .fichier = "arbre.bmp", .glissade1 = 1, .glissade2 = 2, .glissade3 = 3, .glissade4 = 4});
    EXPECT_EQ(o.glissade1(), 1);
    EXPECT_EQ(o.glissade2(), 2);
    EXPECT_EQ(o.glissade3(), 3);
    EXPECT_EQ(o.glissade4(), 4);
    EXPECT_EQ(o.Notes(), "Arbre");
}

TEST(collection, add_normalises_the_heading)
{
    voitures v;
    decors d;
    EXPECT_NEAR(v.Add({.Posx = 0, .Posy = 0, .Angle = -4, .w = 1, .h = 1}).Angle(), 2.28318530717958, 1e-14);
    EXPECT_NEAR(d.Add({.Posx = 0, .Posy = 0, .Angle = -4, .w = 1, .h = 1}).Angle(), 2.28318530717958, 1e-14);
    // Exact equality, unlike the tolerance above: the heading must come from a single addition of
    // a full turn, -4 + 6.2832 = 2.2832.
    EXPECT_EQ(v.Item(1).Angle(), -4 + DEUX_PI);
}

voitures trois()
{
    voitures v;
    v.Add({.Posx = 0, .Posy = 0, .Angle = 0, .w = 1, .h = 1, .Notes = "un", .fichier = ""});
    v.Add({.Posx = 1, .Posy = 0, .Angle = 0, .w = 1, .h = 1, .Notes = "deux", .fichier = ""});
    v.Add({.Posx = 2, .Posy = 0, .Angle = 0, .w = 1, .h = 1, .Notes = "trois", .fichier = ""});
    return v;
}

std::vector<std::string> noms(const collection& c)
{
    std::vector<std::string> n;
    for (const zepion& p : c)
        n.push_back(p.Notes());
    return n;
}

TEST(collection, positions_and_removal)
{
    voitures v = trois();
    EXPECT_EQ(v.Count(), 3);
    EXPECT_EQ(noms(v), (std::vector<std::string>{"un", "deux", "trois"}));
    v.Remove(2);
    EXPECT_EQ(v.Count(), 2);
    EXPECT_EQ(v.Item(2).Notes(), "trois");
    EXPECT_EQ(v.Item(1).Notes(), "un");
    // Two pieces are left, so 3 is just past the end and 0 just before the start. EXPECT_DEATH
    // runs its statement in a child process, which leaves v itself untouched.
    EXPECT_DEATH((void)v.Item(3), "position out of range");
    EXPECT_DEATH((void)v.Item(0), "position out of range");
    EXPECT_DEATH(v.Remove(3), "position out of range");
}

// A taken key makes Add return null and leaves the count at 3. An unknown key is an ordinary
// answer, null from Item and false from Remove, whereas a bad position ends the program.
TEST(collection, keys)
{
    decors d;
    ASSERT_NE(d.Add({.Posx = 0, .Posy = 0, .Angle = 0, .w = 1, .h = 1, .Notes = "a", .fichier = ""}, "k1"), nullptr);
    d.Add({.Posx = 0, .Posy = 0, .Angle = 0, .w = 1, .h = 1, .Notes = "b", .fichier = ""});
    d.Add({.Posx = 0, .Posy = 0, .Angle = 0, .w = 1, .h = 1, .Notes = "c", .fichier = ""}); // empty keys never clash
    ASSERT_NE(d.Item("k1"), nullptr);
    EXPECT_EQ(d.Item("k1")->Notes(), "a");
    EXPECT_EQ(d.Add({.Posx = 0, .Posy = 0, .Angle = 0, .w = 1, .h = 1, .Notes = "x", .fichier = ""}, "k1"), nullptr);
    EXPECT_EQ(d.Count(), 3);
    EXPECT_EQ(d.Item("nope"), nullptr);
    EXPECT_FALSE(d.Remove("nope"));
    EXPECT_TRUE(d.Remove("k1"));
    EXPECT_EQ(noms(d), (std::vector<std::string>{"b", "c"}));
}

TEST(collection, clean_collection)
{
    voitures vide;
    vide.clean_collection();
    EXPECT_EQ(vide.Count(), 0);

    voitures v = trois();
    // Gives the first piece a history, so that the last check can tell that a piece added after
    // clearing at the same position does not inherit it.
    v.Item(1).memo_position();
    v.clean_collection();
    EXPECT_EQ(v.Count(), 0);
    EXPECT_EQ(noms(v), std::vector<std::string>{});
    v.Add({.Posx = 9, .Posy = 9, .Angle = 0, .w = 1, .h = 1, .Notes = "neuf", .fichier = ""});
    EXPECT_EQ(v.Item(1).Notes(), "neuf");
    EXPECT_FALSE(v.Item(1).has_history());
}

struct cas_proche {
    const char* nom;
    std::vector<std::pair<double, double>> centres;
    double x, y;
    // Position expected from nearest, or 0 for none.
    int attendu;
};

TEST(collection, nearest)
{
    // The distance must be strictly below 1e8, and a later piece wins when strictly nearer. In
    // "tie after a nearer one" the distances are 3, 1 and 1, so position 2 stays; in "strictly
    // nearer later" they are 1, 5 and 0.9, so position 3 takes over.
    const cas_proche cas[] = {
        {"empty", {}, 0, 0, 0},
        {"single far away", {{5e7, 0}}, 0, 0, 1},
        {"single at the limit", {{1e8, 0}}, 0, 0, 0},
        {"tie goes to the lower position", {{1, 0}, {-1, 0}}, 0, 0, 1},
        {"tie after a nearer one", {{3, 0}, {0, 1}, {1, 0}}, 0, 0, 2},
        {"strictly nearer later", {{2, 2}, {5, 5}, {1.9, 2}}, 1, 2, 3},
        {"query on a centre", {{4, 4}, {1, 1}}, 1, 1, 2},
    };
    for (const cas_proche& c : cas) {
        SCOPED_TRACE(c.nom);
        voitures v;
        for (const auto& [x, y] : c.centres)
            v.Add({.Posx = x, .Posy = y, .Angle = 0, .w = 1, .h = 1});
        EXPECT_EQ(v.nearest(c.x, c.y), c.attendu);
    }
}

// A rectangle 1 wide and 4 long, its length along its heading: the point
// must fall inside the turned rectangle, not its unturned box.
TEST(collection, the_piece_under_a_point_is_found_in_its_turned_rectangle)
{
    struct cas {
        const char* nom;
        double angle;
        double x, y;
        // Position to leave out of the search; 0 leaves out none.
        int sauf;
        int attendu;
    };
    // At heading 0 the piece covers x 8 to 12 and y 9.5 to 10.5, edges included. At 45 degrees,
    // (11.2, 11.2) lies 1.70 along the heading, within the half length of 2, while (10.6, 9.4)
    // lies 0.85 across, beyond the half width of 0.5.
    const cas table[] = {
        {"on the centre", 0, 10, 10, 0, 1},
        {"along the heading, inside", 0, 11.9, 10.4, 0, 1},
        {"on the front edge", 0, 12, 10, 0, 1},
        {"just past the front", 0, 12.01, 10, 0, 0},
        {"across, past the side", 0, 10, 10.6, 0, 0},
        {"turned a quarter: along y now", PI / 2, 10.2, 11.9, 0, 1},
        {"turned a quarter: x is across", PI / 2, 11.9, 10.2, 0, 0},
        {"turned 45 degrees, inside along the diagonal", PI / 4, 11.2, 11.2, 0, 1},
        {"turned 45 degrees, the box's corner", PI / 4, 10.6, 9.4, 0, 0},
        {"the piece left out", 0, 10, 10, 1, 0},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.nom);
        voitures v;
        v.Add({.Posx = 10, .Posy = 10, .Angle = c.angle, .w = 1, .h = 4});
        EXPECT_EQ(v.sous_le_point(c.x, c.y, c.sauf), c.attendu);
    }
}

TEST(collection, overlapping_pieces_give_the_one_drawn_last)
{
    decors d;
    EXPECT_EQ(d.sous_le_point(0, 0), 0);
    // This piece spans x 3 to 7 and the next one x 5 to 7, so (6, 5) is on both and the higher
    // position wins. Leaving out 2 uncovers 1.
    d.Add({.Posx = 5, .Posy = 5, .Angle = 0, .w = 4, .h = 4});
    d.Add({.Posx = 6, .Posy = 5, .Angle = 0, .w = 2, .h = 2});
    d.Add({.Posx = 30, .Posy = 5, .Angle = 0, .w = 2, .h = 2});
    EXPECT_EQ(d.sous_le_point(6, 5), 2);
    EXPECT_EQ(d.sous_le_point(6, 5, 2), 1);
    EXPECT_EQ(d.sous_le_point(3.5, 5), 1);
    EXPECT_EQ(d.sous_le_point(30, 5.9), 3);
}

TEST(collection, nearest_ignores_size_and_heading)
{
    decors d;
    d.Add({.Posx = 0, .Posy = 0, .Angle = 0, .w = 10, .h = 10, .Notes = "gros", .fichier = ""});  // its edge is nearer the point
    d.Add({.Posx = 4, .Posy = 0, .Angle = 1, .w = 0.1, .h = 0.1, .Notes = "petit", .fichier = ""}); // but this centre is
    // Centres are 3.9 and 0.1 away here, then 1.9 and 2.1 on the next line; the change-over is at
    // x = 2.
    EXPECT_EQ(d.nearest(3.9, 0), 2);
    EXPECT_EQ(d.nearest(1.9, 0), 1);
}

TEST(collection, a_copy_holds_pieces_of_its_own_with_their_history_and_keys)
{
    voitures v;
    v.Add({.Posx = 3, .Posy = 4, .Angle = 0.5, .w = 0.75, .h = 1.5, .Notes = "Rouge", .fichier = "rouge.bmp"}, "r");
    v.Add({.Posx = 7, .Posy = 1, .Notes = "Vert"});
    // Must come before the move, so that the piece has a recorded pose for the copy to carry.
    v.Item(1).memo_position();
    v.Item(1).avance(2);
    v.Item(1).set_is_touchable(true);

    voitures c = v;
    ASSERT_EQ(c.Count(), 2);
    ASSERT_NE(c.Item("r"), nullptr);
    EXPECT_EQ(c.Item("r")->Notes(), "Rouge");
    EXPECT_EQ(c.Item(1).Posx(), v.Item(1).Posx());
    EXPECT_EQ(c.Item(1).Posy(), v.Item(1).Posy());
    EXPECT_TRUE(c.Item(1).is_touchable());
    EXPECT_EQ(c.Item(1).r().Count(), v.Item(1).r().Count());
    EXPECT_EQ(c.Item(2).Notes(), "Vert");

    // Moving a piece of one leaves the other as it was.
    c.Item(1).set_Posx(40);
    c.Remove(2);
    EXPECT_DOUBLE_EQ(v.Item(1).Posx(), 3 + 2 * std::cos(0.5));
    EXPECT_EQ(v.Count(), 2);
    // Assignment replaces what v held: its second piece goes and the first takes the copy's x of
    // 40.
    v = c;
    EXPECT_EQ(v.Count(), 1);
    EXPECT_EQ(v.Item(1).Posx(), 40);
    EXPECT_EQ(v.Add({.Notes = "Bis"}, "r"), nullptr); // the key came along
    EXPECT_EQ(v.Count(), 1);
}

} // namespace
} // namespace vorlan
