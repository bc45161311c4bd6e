// The layer rule, read from the build: every `#include "folder/..."` under
// a source tree must name its own folder or a folder whose library the
// including folder's library links in its CMakeLists.txt. Prints each
// include that breaks the rule as "file:line: ..." and fails when there is
// one. With a document, checks instead that its table of layers (rows
// "| `src/folder/` | `vorlan_folder` | links | ... |") lists for each
// library the very folders and Qt modules it links (Qt6::Svg written
// QtSvg).
//
//   inclusions <source folder> [<document>]
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string lire(const fs::path& p)
{
    std::ifstream f(p);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The text of a CMakeLists.txt without its comments.
std::string sans_commentaires(const std::string& texte)
{
    std::string r;
    std::istringstream in(texte);
    for (std::string l; std::getline(in, l);)
        r += l.substr(0, l.find('#')) + '\n';
    return r;
}

// Whether a word of the table names a Qt module (QtCore, QtSvg).
bool module_qt(const std::string& mot)
{
    return mot.size() > 2 && mot.compare(0, 2, "Qt") == 0 && std::isupper(static_cast<unsigned char>(mot[2]));
}

// The libraries each folder's library links: the DEPS of
// vorlan_add_library and the target_link_libraries of its target, by
// folder name (vorlan_view is the library of view/), and its Qt modules
// (Qt6::Gui as QtGui).
std::map<std::string, std::set<std::string>> liens(const fs::path& src)
{
    std::map<std::string, std::set<std::string>> r;
    const std::regex appel(R"((vorlan_add_library|target_link_libraries)\s*\(\s*vorlan_(\w+)([^)]*)\))");
    const std::regex bibliotheque(R"(\bvorlan_(\w+)|\bQt6::(\w+))");
    for (const auto& d : fs::directory_iterator(src)) {
        const fs::path cm = d.path() / "CMakeLists.txt";
        if (!d.is_directory() || !fs::exists(cm))
            continue;
        const std::string dossier = d.path().filename().string();
        r[dossier];
        const std::string texte = sans_commentaires(lire(cm));
        for (std::sregex_iterator i(texte.begin(), texte.end(), appel), fin; i != fin; ++i) {
            if ((*i)[2] != dossier)
                continue; // another target of the folder (the executable)
            const std::string deps = (*i)[3];
            for (std::sregex_iterator j(deps.begin(), deps.end(), bibliotheque); j != fin; ++j)
                r[dossier].insert((*j)[1].matched ? (*j)[1].str() : "Qt" + (*j)[2].str());
        }
    }
    return r;
}

} // namespace

// The table of the document against the links: one line per difference.
int comparer_table(const fs::path& document, const std::map<std::string, std::set<std::string>>& permis)
{
    const std::regex rangee(R"(^\|\s*`src/(\w+)/`\s*\|\s*`vorlan_\w+`\s*\|([^|]*)\|)");
    const std::regex mot(R"(\b(\w+)\b)");
    std::map<std::string, std::set<std::string>> ecrit;
    std::ifstream f(document);
    for (std::string l; std::getline(f, l);) {
        std::smatch m;
        if (!std::regex_search(l, m, rangee))
            continue;
        std::set<std::string>& liste = ecrit[m[1]];
        const std::string colonne = m[2];
        for (std::sregex_iterator i(colonne.begin(), colonne.end(), mot), fin; i != fin; ++i)
            if (permis.count((*i)[1]) || module_qt((*i)[1]))
                liste.insert((*i)[1]);
    }
    int fautes = 0;
    for (const auto& [dossier, deps] : permis) {
        const auto e = ecrit.find(dossier);
        if (e == ecrit.end()) {
            std::cout << document.filename().string() << ": no row for src/" << dossier << "/\n";
            ++fautes;
            continue;
        }
        for (const std::string& d : deps)
            if (!e->second.count(d)) {
                std::cout << document.filename().string() << ": src/" << dossier << "/ links " << d
                          << ", which its row does not say\n";
                ++fautes;
            }
        for (const std::string& d : e->second)
            if (!deps.count(d)) {
                std::cout << document.filename().string() << ": the row of src/" << dossier << "/ says " << d
                          << ", which its library does not link\n";
                ++fautes;
            }
    }
    if (fautes == 0)
        std::cout << "the table of layers is the links of the libraries\n";
    return fautes == 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: inclusions <source folder> [<document>]\n";
        return 2;
    }
    const fs::path src = argv[1];
    const auto permis = liens(src);
    if (permis.empty()) {
        std::cerr << src.string() << ": no library folder found\n";
        return 2;
    }
    if (argc == 3)
        return comparer_table(argv[2], permis);
    const std::regex inclusion(R"(^\s*#\s*include\s*"(\w+)/)");
    // In name order, so that the report reads the same on every system.
    std::set<fs::path> sources;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".h" || ext == ".cpp"))
            sources.insert(e.path());
    }
    int fautes = 0;
    for (const fs::path& chemin : sources) {
        const std::string dossier = fs::relative(chemin, src).begin()->string();
        const auto lui = permis.find(dossier);
        if (lui == permis.end())
            continue;
        std::ifstream f(chemin);
        int n = 0;
        for (std::string l; std::getline(f, l);) {
            ++n;
            std::smatch m;
            if (!std::regex_search(l, m, inclusion))
                continue;
            const std::string vise = m[1];
            if (vise == dossier || !permis.count(vise) || lui->second.count(vise))
                continue;
            std::cout << fs::relative(chemin, src).generic_string() << ':' << n << ": " << dossier
                      << "/ includes " << vise << "/, but vorlan_" << dossier << " does not link vorlan_"
                      << vise << '\n';
            ++fautes;
        }
    }
    if (fautes > 0) {
        std::cout << fautes << " include(s) against the links of the libraries\n";
        return 1;
    }
    std::cout << "every include follows the links of the libraries\n";
    return 0;
}
