#include "export/visibles.h"

#include "files/pieces.h"
#include "view/parallele.h"

#include <QDir>
#include <QHash>

#include <limits>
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
    auto paire = [&](size_t k) {
        const int i = static_cast<int>(k / size_t(n)) + 1, g = static_cast<int>(k % size_t(n)) + 1;
        if (i != g)
            vu[k] = voit(lecture.Item(i), lecture.Item(g), e, couleur);
    };
    // One task a pair balances best; one task an observer past what an int counts.
    if (nn <= size_t(std::numeric_limits<int>::max()))
        en_parallele(static_cast<int>(nn), fils, [&](int k) { paire(size_t(k)); });
    else
        en_parallele(n, fils, [&](int i) {
            for (size_t g = 0; g < size_t(n); ++g)
                paire(size_t(i) * size_t(n) + g);
        });
    auto voit_deja = [&](int i, int g) {
        return vu[size_t(i - 1) * size_t(n) + size_t(g - 1)] != 0;
    };

    std::vector<QString> noms(static_cast<size_t>(n));
    std::vector<std::vector<std::string>> contenus(static_cast<size_t>(n));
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

        std::vector<std::string>& lignes = contenus[size_t(i - 1)];
        std::vector<int> liste;
        for (int o = 1; o <= n; ++o) {
            const zepion& z = v.Item(o);
            if (o == i || z.is_touchable()) {
                lignes.push_back(ligne_voiture(z, separateur));
                liste.push_back(o);
            }
        }
        res.vus.push_back(std::move(liste));
    }

    // The files, written over the threads too: each file name's writes in
    // observer order, so that a shared file ends with the last observer's
    // view, as when one thread writes them all.
    QHash<QString, int> groupe_de;
    std::vector<std::vector<int>> groupes;
    for (int i = 0; i < n; ++i) {
        auto it = groupe_de.find(noms[size_t(i)]);
        if (it == groupe_de.end()) {
            it = groupe_de.insert(noms[size_t(i)], static_cast<int>(groupes.size()));
            groupes.emplace_back();
        }
        groupes[size_t(it.value())].push_back(i);
    }
    std::vector<resultat> ecrits(static_cast<size_t>(n));
    en_parallele(static_cast<int>(groupes.size()), fils, [&](int k) {
        for (int i : groupes[size_t(k)]) {
            const QString& nom = noms[size_t(i)];
            // One safe write of the final content: the file is replaced
            // whole, so a vehicle that sees nothing gets its own line only,
            // and a failure leaves the previous file intact.
            ecrits[size_t(i)] = ecrire_lignes(dossier.isEmpty() ? nom : QDir(dossier).filePath(nom),
                                              contenus[size_t(i)]);
        }
    });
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
