#include "export/visibles.h"

#include "files/champs.h"
#include "files/dossier_sur.h"
#include "files/fichier_texte.h"
#include "files/pieces.h"
#include "view/parallele.h"

#include <QDir>

#include <algorithm>
#include <cstdint>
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
                                   const QString& dossier, int fils,
                                   const std::function<void(int, int)>& progres)
{
    resultat_visibles res;
    const int n = v.Count();
    const voitures& lecture = v;
    // Vehicles whose pictures share a name share a view file, which ends
    // with the last one's view: only those last ones are observers, so that
    // a crowd of a few pictures costs a few views, not one a vehicle.
    const std::vector<int> dernier = derniers_du_nom(v);
    std::vector<int> observateurs; // 1-based, in collection order
    for (int i = 1; i <= n; ++i)
        if (dernier[size_t(i - 1)] == i - 1)
            observateurs.push_back(i);
    const int ecrivains = static_cast<int>(observateurs.size());
    // The last vehicle's own mark is the one the vehicle before it left.
    if (n >= 2 && dernier[size_t(n - 2)] != n - 2)
        observateurs.insert(observateurs.end() - 1, n - 1);
    const int m = static_cast<int>(observateurs.size());
    // The pairs are bounded before any work: their answers are kept, one
    // byte a pair, for the files and the pictures.
    const std::int64_t paires = static_cast<std::int64_t>(m) * std::max(n - 1, 0);
    if (paires > paires_vues_maximum) {
        res.erreurs << QStringLiteral("Trop de vues à calculer : %1 véhicules, dont %2 ont un fichier de vue à eux "
                                      "(un par nom d'image), font %3 paires à regarder ; Vorlan en regarde au plus %4. "
                                      "Aucun fichier de vue n'a été écrit.")
                           .arg(n)
                           .arg(ecrivains)
                           .arg(paires)
                           .arg(paires_vues_maximum);
        return res;
    }
    // Who sees whom, for each observer and every other vehicle, computed
    // over the threads: voit() reads the vehicles and the board and changes
    // nothing, so the answers are those of one thread whatever the count.
    std::vector<char> vu(size_t(m) * size_t(n), 0);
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
    const std::int64_t paires_par_tache = std::max<std::int64_t>(n, 1);
    const int parts = libres_utiles ? std::clamp((4 * nombre_fils(fils) + n - 1) / n, 1, (n - 1) / 16)
                                    : (paires_par_tache * m <= std::numeric_limits<int>::max() ? std::max(n, 1) : 1);
    // Observers go in blocks, so that a long export tells how far it is.
    const int bloc = std::max(1, static_cast<int>(std::min<std::int64_t>(m, 4'000'000 / std::max(n, 1) + 1)));
    for (int debut = 0; debut < m; debut += bloc) {
        const int fin = std::min(m, debut + bloc);
        en_parallele((fin - debut) * parts, fils, [&](int k) {
            const int r = debut + k / parts, p = k % parts;
            const int i = observateurs[size_t(r)];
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
                const size_t kk = size_t(r) * size_t(n) + size_t(g - 1);
                if constexpr (par_tables)
                    vu[kk] = voit(obs, cibles[size_t(g - 1)], e, couleur, libres ? &*libres : nullptr);
                else
                    vu[kk] = voit(obs, lecture.Item(g), e, couleur);
            }
        });
        if (progres)
            progres(fin, m);
    }
    std::vector<int> rang(size_t(n) + 1, -1);
    for (int r = 0; r < m; ++r)
        rang[size_t(observateurs[size_t(r)])] = r;
    auto voit_deja = [&](int r, int g) { return vu[size_t(r) * size_t(n) + size_t(g - 1)] != 0; };

    // Each vehicle's line, as the view files hold it (Windows-1252, CR LF),
    // made once rather than once for every observer that sees it.
    std::vector<QByteArray> lignes(static_cast<size_t>(n));
    en_parallele(n, fils, [&](int o) {
        lignes[size_t(o)] = vers_cp1252(ligne_voiture(lecture.Item(o + 1), separateur));
        lignes[size_t(o)] += "\r\n";
    });

    std::vector<QString> noms(static_cast<size_t>(n));
    res.vus.resize(size_t(n));
    for (int i = 1; i <= n; ++i) {
        const std::string& fichier = v.Item(i).fichier();
        noms[size_t(i - 1)] = nom_fichier_vue(fichier);
        if (titre)
            titre(racine_vue(fichier));
        const int r = rang[size_t(i)];
        if (r < 0 || dernier[size_t(i - 1)] != i - 1)
            continue;
        std::vector<int>& liste = res.vus[size_t(i - 1)];
        for (int o = 1; o <= n; ++o)
            if (o == i || voit_deja(r, o))
                liste.push_back(o);
    }
    // The marks as the observers one after the other leave them: the last
    // vehicle's answers on every vehicle but itself (the last vehicle is the
    // last of its picture's name, hence an observer).
    if (n > 0) {
        const int r = rang[size_t(n)];
        for (int g = 1; g < n; ++g)
            v.Item(g).set_is_touchable(voit_deja(r, g));
        if (n >= 2)
            v.Item(n).set_is_touchable(voit_deja(rang[size_t(n - 1)], n));
    }

    // Each file written once, with its last vehicle's view, over the
    // threads, and every vehicle of the name gets that outcome.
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
                              const QString& dossier, int fils, const std::function<void(int, int)>& progres)
{
    return ecrire_vues_avec(v, e, couleur, separateur, titre, dossier, fils, progres);
}

resultat_visibles ecrire_vues(voitures& v, const repere& e, const couleurs_plateau& couleur,
                              QChar separateur, const std::function<void(const QString&)>& titre,
                              const QString& dossier, int fils, const std::function<void(int, int)>& progres)
{
    return ecrire_vues_avec(v, e, couleur, separateur, titre, dossier, fils, progres);
}

} // namespace vorlan
