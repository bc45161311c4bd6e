#include "collection.h"

#include <cmath>

namespace vorlan {

zepion& collection::Item(int index)
{
    if (index < 1 || index > Count())
        throw std::out_of_range("piece position out of range");
    return *pieces_[static_cast<size_t>(index - 1)];
}

const zepion& collection::Item(int index) const
{
    return const_cast<collection*>(this)->Item(index);
}

zepion& collection::Item(const std::string& key)
{
    const int i = index_of(key);
    if (i == 0)
        throw std::out_of_range("no piece with that key");
    return Item(i);
}

void collection::Remove(int index)
{
    if (index < 1 || index > Count())
        throw std::out_of_range("piece position out of range");
    pieces_.erase(pieces_.begin() + (index - 1));
    keys_.erase(keys_.begin() + (index - 1));
}

void collection::Remove(const std::string& key)
{
    const int i = index_of(key);
    if (i == 0)
        throw std::out_of_range("no piece with that key");
    Remove(i);
}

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
    if (!sKey.empty() && index_of(sKey) != 0)
        throw std::invalid_argument("duplicate piece key");
    pieces_.push_back(std::move(piece));
    keys_.push_back(sKey);
    return *pieces_.back();
}

int collection::index_of(const std::string& key) const
{
    if (key.empty())
        return 0;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key)
            return static_cast<int>(i) + 1;
    return 0;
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
