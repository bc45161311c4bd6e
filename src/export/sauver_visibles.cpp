#include "export/visibles.h"

#include "files/champs.h"
#include "files/dossier_sur.h"
#include "files/fichier_texte.h"
#include "files/pieces.h"
#include "view/parallele.h"

#include <QDir>

#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace vorlan {

namespace {

template <class Lecteur>
resultat_visibles ecrire_vues_avec(voitures& v, const repere& e, const Lecteur& couleur,
                                   QChar separateur,
                                   const std::function<void(const QString&)>& titre,
                                   const QString& dossier, int fils)
{
    resultat_visibles res;
    const int n = v.Count();
    // Who sees whom, for every ordered pair, computed over the threads:
    // voit() reads the vehicles and the board and changes nothing, so the
    // answers are those of one thread whatever the count.
    const size_t nn = static_cast<size_t>(n) * static_cast<size_t>(n);
    std::vector<char> vu(nn, 0);
    const voitures& lecture = v;
    // Tasks of one observer and a run of targets, enough of them to keep
    // every thread busy. Through the board's tables, a task of sixteen
    // targets or more first makes its observer's free distances (what they
    // cost, a few hundred microseconds, a few pairs win back); otherwise a
    // task is one pair.
    constexpr bool par_tables = std::is_same_v<Lecteur, couleurs_plateau>;
    const bool libres_utiles = par_tables && n - 1 >= 16;
    std::vector<cible_vue> cibles;
    if constexpr (par_tables) {
        cibles.reserve(size_t(n));
        for (int g = 1; g <= n; ++g)
            cibles.emplace_back(lecture.Item(g));
    }
    const int parts = libres_utiles ? std::clamp((4 * nombre_fils(fils) + n - 1) / n, 1, (n - 1) / 16)
                                    : (nn <= size_t(std::numeric_limits<int>::max()) ? std::max(n, 1) : 1);
    en_parallele(n * parts, fils, [&](int k) {
        const int i = k / parts + 1, p = k % parts;
        const int g0 = n * p / parts + 1, g1 = n * (p + 1) / parts;
        const zepion& obs = lecture.Item(i);
        std::optional<rayons_libres> libres;
        if constexpr (par_tables) {
            if (libres_utiles) {
                double u, w;
                centre_vue(obs, e, u, w);
                libres.emplace(couleur, u, w);
            }
        }
        for (int g = g0; g <= g1; ++g) {
            if (g == i)
                continue;
            const size_t kk = size_t(i - 1) * size_t(n) + size_t(g - 1);
            if constexpr (par_tables)
                vu[kk] = voit(obs, cibles[size_t(g - 1)], e, couleur, libres ? &*libres : nullptr);
            else
                vu[kk] = voit(obs, lecture.Item(g), e, couleur);
        }
    });
    auto voit_deja = [&](int i, int g) {
        return vu[size_t(i - 1) * size_t(n) + size_t(g - 1)] != 0;
    };

    // Each vehicle's line, as the view files hold it (Windows-1252, CR LF),
    // made once rather than once for every observer that sees it.
    std::vector<QByteArray> lignes(static_cast<size_t>(n));
    en_parallele(n, fils, [&](int o) {
        lignes[size_t(o)] = vers_cp1252(ligne_voiture(lecture.Item(o + 1), separateur));
        lignes[size_t(o)] += "\r\n";
    });

    std::vector<QString> noms(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
        const std::string& fichier = v.Item(i).fichier();
        noms[size_t(i - 1)] = nom_fichier_vue(fichier);
        if (titre)
            titre(racine_vue(fichier));
        // The marks as one observer after the other leaves them: this
        // observer's answers on every vehicle but itself.
        for (int g = 1; g <= n; ++g)
            if (g != i)
                v.Item(g).set_is_touchable(voit_deja(i, g));
        std::vector<int> liste;
        for (int o = 1; o <= n; ++o)
            if (o == i || voit_deja(i, o))
                liste.push_back(o);
        res.vus.push_back(std::move(liste));
    }

    // Vehicles whose pictures share a name share a view file, which ends
    // with the last one's view: each file is written once, with that view,
    // over the threads, and every vehicle of the name gets that outcome.
    const std::vector<int> dernier = derniers_du_nom(v);
    std::vector<int> a_ecrire;
    for (int i = 0; i < n; ++i)
        if (dernier[size_t(i)] == i)
            a_ecrire.push_back(i);
    std::vector<resultat> ecrits(static_cast<size_t>(n));
    en_parallele(static_cast<int>(a_ecrire.size()), fils, [&](int k) {
        const int i = a_ecrire[size_t(k)];
        const QString& nom = noms[size_t(i)];
        QByteArray octets;
        qsizetype taille = 0;
        for (const int o : res.vus[size_t(i)])
            taille += lignes[size_t(o - 1)].size();
        octets.reserve(taille);
        for (const int o : res.vus[size_t(i)])
            octets += lignes[size_t(o - 1)];
        // One safe write of the final content: the file is replaced whole,
        // so a vehicle that sees nothing gets its own line only, and a
        // failure leaves the previous file intact.
        ecrits[size_t(i)] = ecrire_octets_dans(dossier, dossier.isEmpty() ? nom : QDir(dossier).filePath(nom), octets);
    });
    for (int i = 0; i < n; ++i)
        ecrits[size_t(i)] = ecrits[size_t(dernier[size_t(i)])];
    for (int i = 0; i < n; ++i) {
        const QString& nom = noms[size_t(i)];
        const resultat& r = ecrits[size_t(i)];
        if (r.ok) {
            res.fichiers << nom;
        } else {
            res.erreurs << (r.message.isEmpty()
                                ? QStringLiteral("Impossible d'écrire le fichier de vue « %1 ».").arg(nom)
                                : r.message);
        }
    }
    return res;
}

} // namespace

resultat_visibles ecrire_vues(voitures& v, const repere& e, const echantillonneur& couleur,
                              QChar separateur, const std::function<void(const QString&)>& titre,
                              const QString& dossier, int fils)
{
    return ecrire_vues_avec(v, e, couleur, separateur, titre, dossier, fils);
}

resultat_visibles ecrire_vues(voitures& v, const repere& e, const couleurs_plateau& couleur,
                              QChar separateur, const std::function<void(const QString&)>& titre,
                              const QString& dossier, int fils)
{
    return ecrire_vues_avec(v, e, couleur, separateur, titre, dossier, fils);
}

} // namespace vorlan
