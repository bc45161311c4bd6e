#include "game/png_bandes.h"

#include "game/png_lignes.h"

#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace vorlan {

namespace {

constexpr int lignes_bande = 64;
// Rows inflated ahead of the unfiltering, at most.
constexpr size_t lignes_avance = 64;
constexpr qint64 morceau = 1 << 20;

// The file's header as this reading takes it: 16 bits a channel, grey or
// colour, with or without alpha, not interlaced.
struct entete_png {
    int largeur = 0, hauteur = 0;
    int canaux = 0; // 1 grey, 2 grey and alpha, 3 colour, 4 colour and alpha
};

// The rows of the picture, inflated on a thread of their own while the
// caller unfilters the ones before: the inflating alone costs more than
// all the rest. The thread touches only what it was given and never
// throws (every buffer is made before it starts).
class rangees {
public:
    rangees(QFile& f, size_t par_ligne, int hauteur)
        : f_(f), par_ligne_(par_ligne + 1), hauteur_(hauteur), anneau_(par_ligne_ * lignes_avance),
          entree_(size_t(morceau))
    {
    }
    ~rangees()
    {
        {
            const std::lock_guard<std::mutex> g(m_);
            arret_ = true;
        }
        cv_.notify_all();
        if (fil_.joinable())
            fil_.join();
    }

    void commencer() { fil_ = std::thread([this] { inflater(); }); }

    // Row y (its filter byte first), or null when the file failed first.
    const unsigned char* prendre(int y)
    {
        std::unique_lock<std::mutex> g(m_);
        cv_.wait(g, [&] { return pretes_ > y || echec_ || fin_; });
        if (pretes_ <= y)
            return nullptr;
        return anneau_.data() + size_t(y) % lignes_avance * par_ligne_;
    }
    // Row y's place may take another row.
    void rendre(int y)
    {
        {
            const std::lock_guard<std::mutex> g(m_);
            rendues_ = y + 1;
        }
        cv_.notify_all();
    }
    // Whether the file held its rows and then closed as a PNG does.
    bool fini()
    {
        std::unique_lock<std::mutex> g(m_);
        cv_.wait(g, [&] { return echec_ || fin_; });
        return !echec_;
    }

private:
    // Next chunk: its type and length, or false at a fault.
    bool chunk(quint32& longueur, unsigned char type[4], quint32& crc)
    {
        unsigned char t[8];
        if (f_.read(reinterpret_cast<char*>(t), 8) != 8)
            return false;
        longueur = grand_boutiste(t);
        std::memcpy(type, t + 4, 4);
        crc = crc32(0, t + 4, 4);
        return longueur <= 0x7fffffffu;
    }
    bool lire_crc(quint32 crc)
    {
        unsigned char t[4];
        return f_.read(reinterpret_cast<char*>(t), 4) == 4 && grand_boutiste(t) == crc;
    }

    void inflater()
    {
        const bool ok = derouler();
        {
            const std::lock_guard<std::mutex> g(m_);
            (ok ? fin_ : echec_) = true;
        }
        cv_.notify_all();
    }

    bool derouler()
    {
        z_stream z{};
        if (inflateInit(&z) != Z_OK)
            return false;
        const bool ok = derouler(z);
        inflateEnd(&z);
        return ok;
    }

    bool derouler(z_stream& z)
    {
        // Past the signature and the header, which the caller checked.
        if (!f_.seek(8 + 25))
            return false;
        int y = 0;
        size_t dans_ligne = 0;
        bool idat_vus = false, idat_finis = false, flux_fini = false;
        for (;;) {
            quint32 n = 0, crc = 0;
            unsigned char type[4];
            if (!chunk(n, type, crc))
                return false;
            if (std::memcmp(type, "IEND", 4) == 0)
                return n == 0 && lire_crc(crc) && flux_fini && y == hauteur_;
            const bool idat = std::memcmp(type, "IDAT", 4) == 0;
            // Anything but the data and the notes that change no pixel of
            // the reader's image is left to the reader: a palette, a
            // transparent colour, an unknown chunk that matters, the data
            // cut in two.
            const bool note = (type[0] & 0x20) && std::memcmp(type, "tRNS", 4) != 0;
            if (!idat && !note)
                return false;
            if (idat && (idat_finis || flux_fini))
                return false;
            if (!idat && idat_vus)
                idat_finis = true;
            idat_vus = idat_vus || idat;
            while (n > 0) {
                const qint64 k = std::min<qint64>(n, morceau);
                if (f_.read(reinterpret_cast<char*>(entree_.data()), k) != k)
                    return false;
                crc = crc32(crc, entree_.data(), uInt(k));
                n -= quint32(k);
                if (!idat)
                    continue;
                z.next_in = entree_.data();
                z.avail_in = uInt(k);
                while (z.avail_in > 0) {
                    // Data after the stream: the reader would warn of it.
                    if (flux_fini)
                        return false;
                    if (y == hauteur_) {
                        // Only the stream's check may follow the last row.
                        unsigned char rien;
                        z.next_out = &rien;
                        z.avail_out = 1;
                        const int r = inflate(&z, Z_NO_FLUSH);
                        if (z.avail_out == 0 || (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR))
                            return false;
                        flux_fini = r == Z_STREAM_END;
                        if (flux_fini && z.avail_in > 0)
                            return false;
                        continue;
                    }
                    unsigned char* ligne = nullptr;
                    {
                        std::unique_lock<std::mutex> g(m_);
                        cv_.wait(g, [&] { return arret_ || size_t(y - rendues_) < lignes_avance; });
                        if (arret_)
                            return false;
                    }
                    ligne = anneau_.data() + size_t(y) % lignes_avance * par_ligne_;
                    z.next_out = ligne + dans_ligne;
                    z.avail_out = uInt(par_ligne_ - dans_ligne);
                    const int r = inflate(&z, Z_NO_FLUSH);
                    if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR)
                        return false;
                    dans_ligne = par_ligne_ - z.avail_out;
                    if (dans_ligne == par_ligne_) {
                        dans_ligne = 0;
                        {
                            const std::lock_guard<std::mutex> g(m_);
                            pretes_ = ++y;
                        }
                        cv_.notify_all();
                    }
                    if (r == Z_STREAM_END) {
                        flux_fini = true;
                        if (z.avail_in > 0 || y != hauteur_ || dans_ligne != 0)
                            return false;
                    } else if (r == Z_BUF_ERROR && z.avail_out > 0) {
                        break; // wants more input
                    }
                }
            }
            if (!lire_crc(crc))
                return false;
        }
    }

    QFile& f_;
    const size_t par_ligne_;
    const int hauteur_;
    std::vector<unsigned char> anneau_, entree_;
    std::mutex m_;
    std::condition_variable cv_;
    int pretes_ = 0, rendues_ = 0;
    bool echec_ = false, fin_ = false, arret_ = false;
    std::thread fil_;
};

// One unfiltered row (big-endian samples) laid as the reader's image of
// `format` lays it: 16-bit channels in the machine's order, grey spread to
// the three colours, an opaque alpha where the file has none.
void disposer(const unsigned char* s, quint16* d, int largeur, int canaux, QImage::Format format)
{
    const auto v = [&](size_t k) { return quint16((s[2 * k] << 8) | s[2 * k + 1]); };
    if (format == QImage::Format_Grayscale16) {
        for (int x = 0; x < largeur; ++x)
            d[x] = v(size_t(x));
        return;
    }
    for (int x = 0; x < largeur; ++x) {
        const size_t k = size_t(x) * size_t(canaux);
        quint16* p = d + size_t(x) * 4;
        if (canaux <= 2) {
            p[0] = p[1] = p[2] = v(k);
            p[3] = canaux == 2 ? v(k + 1) : 0xffff;
        } else {
            p[0] = v(k);
            p[1] = v(k + 1);
            p[2] = v(k + 2);
            p[3] = canaux == 4 ? v(k + 3) : 0xffff;
        }
    }
}

// The header, when this reading takes the file for `format`.
bool lire_entete(QFile& f, QImage::Format format, entete_png& e)
{
    unsigned char t[33];
    static const unsigned char signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (f.read(reinterpret_cast<char*>(t), 33) != 33 || std::memcmp(t, signature, 8) != 0
        || grand_boutiste(t + 8) != 13 || std::memcmp(t + 12, "IHDR", 4) != 0
        || grand_boutiste(t + 29) != crc32(crc32(0, nullptr, 0), t + 12, 17))
        return false;
    const quint32 w = grand_boutiste(t + 16), h = grand_boutiste(t + 20);
    const int profondeur = t[24], type = t[25];
    // Compression, filters and interlacing: the standard's only ways, no
    // interlacing.
    if (w == 0 || h == 0 || w > (1u << 20) || h > (1u << 20) || profondeur != 16 || t[26] != 0 || t[27] != 0
        || t[28] != 0)
        return false;
    switch (type) {
    case 0: e.canaux = 1; break;
    case 4: e.canaux = 2; break;
    case 2: e.canaux = 3; break;
    case 6: e.canaux = 4; break;
    default: return false;
    }
    const bool alpha = e.canaux == 2 || e.canaux == 4;
    const bool pris = format == QImage::Format_Grayscale16 ? e.canaux == 1
                      : format == QImage::Format_RGBA64    ? alpha
                      : format == QImage::Format_RGBX64    ? !alpha
                                                           : false;
    e.largeur = int(w);
    e.hauteur = int(h);
    return pris;
}

} // namespace

bool lire_png_16_par_bandes(const QString& fichier, QImage::Format format_lu, QImage& image)
{
    image = QImage();
    QFile f(fichier);
    entete_png e;
    if (!f.open(QIODevice::ReadOnly) || !lire_entete(f, format_lu, e))
        return false;
    QImage sortie(e.largeur, e.hauteur, QImage::Format_RGB32);
    if (sortie.isNull())
        return false;
    const size_t bpp = size_t(e.canaux) * 2, n = size_t(e.largeur) * bpp;
    const size_t par_pixel = format_lu == QImage::Format_Grayscale16 ? 2 : 8;
    const size_t par_ligne_bande = size_t(e.largeur) * par_pixel;
    std::vector<unsigned char> avant(n, 0), ligne(n), bande(par_ligne_bande * lignes_bande);
    rangees r(f, n, e.hauteur);
    r.commencer();
    for (int y0 = 0; y0 < e.hauteur; y0 += lignes_bande) {
        const int k = std::min(lignes_bande, e.hauteur - y0);
        for (int y = y0; y < y0 + k; ++y) {
            const unsigned char* l = r.prendre(y);
            if (!l || !defiltrer(l[0], l + 1, ligne.data(), avant.data(), n, bpp))
                return false;
            r.rendre(y);
            disposer(ligne.data(), reinterpret_cast<quint16*>(bande.data() + size_t(y - y0) * par_ligne_bande),
                     e.largeur, e.canaux, format_lu);
            std::swap(avant, ligne);
        }
        const QImage lue(bande.data(), e.largeur, k, qsizetype(par_ligne_bande), format_lu);
        const QImage b = lue.convertToFormat(QImage::Format_RGB32);
        if (b.isNull())
            return false;
        for (int y = 0; y < k; ++y)
            std::memcpy(sortie.scanLine(y0 + y), b.constScanLine(y), size_t(e.largeur) * 4);
    }
    if (!r.fini())
        return false;
    image = std::move(sortie);
    return true;
}

} // namespace vorlan
