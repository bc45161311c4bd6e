#include "collection.h"

#include <cmath>

namespace vorlan {

void collection::clean_collection()
{
    for (int i = Count(); i >= 1; --i)
        Remove(i);
}

int collection::nearest(double x, double y) const
{
    double best = 100000000;
    int result = 0;
    for (int i = 1; i <= Count(); ++i) {
        const zepion& p = Item(i);
        const double d = std::sqrt((p.Posx() - x) * (p.Posx() - x) + (p.Posy() - y) * (p.Posy() - y));
        if (d < best) {
            best = d;
            result = i;
        }
    }
    return result;
}

collection::iterator collection::begin() const { return iterator(pieces_.begin()); }
collection::iterator collection::end() const { return iterator(pieces_.end()); }

zepion& collection::append(std::unique_ptr<zepion> piece, const std::string& sKey)
{
    return *pieces_.add(std::move(piece), sKey);
}

namespace {
std::unique_ptr<zepion> make_piece(double Posx, double Posy, double Angle, double w, double h,
                                   const std::string& Notes, const std::string& fichier,
                                   double g1, double g2, double g3, double g4)
{
    auto p = std::make_unique<zepion>();
    p->set_Posx(Posx);
    p->set_Posy(Posy);
    p->set_Angle(Angle);
    p->set_w(w);
    p->set_h(h);
    p->set_Notes(Notes);
    p->set_fichier(fichier);
    p->set_glissade1(g1);
    p->set_glissade2(g2);
    p->set_glissade3(g3);
    p->set_glissade4(g4);
    return p;
}
} // namespace

zepion& voitures::Add(double Posx, double Posy, double Angle, double w, double h,
                      const std::string& Notes, const std::string& fichier,
                      double g4, double g3, double g2, double g1, const std::string& sKey)
{
    return append(make_piece(Posx, Posy, Angle, w, h, Notes, fichier, g1, g2, g3, g4), sKey);
}

zepion& decors::Add(double Posx, double Posy, double Angle, double w, double h,
                    const std::string& Notes, const std::string& fichier,
                    double glissade1, double glissade2, double glissade3, double glissade4,
                    const std::string& sKey)
{
    return append(make_piece(Posx, Posy, Angle, w, h, Notes, fichier,
                             glissade1, glissade2, glissade3, glissade4), sKey);
}

} // namespace vorlan
