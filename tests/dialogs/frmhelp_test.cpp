/*
 * Exercises the shortcuts help window: its text and fixed layout, then its life as a single window
 * that ouvrir creates or returns and that any way of closing lets go of. Closing must clear
 * instance() at once, while the object itself may wait for a deferred delete. The tests therefore
 * flush those deletes before they expect a QPointer to be null.
 */
#include "dialogs/frmhelp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using vorlan::frmhelp;

namespace {

// Puts fin after each line, the last one included, so "a" and "b" joined with "\n" give "a\nb\n".
// That final break is what makes 48 blocks out of 47 lines.
QString joindre(const QString& fin)
{
    // Each line's meaning is checked against the key map and the menus in
    // the window's tests; here, how the lines are laid out.
    QString s;
    for (const QString& l : frmhelp::lignes())
        s += l + fin;
    return s;
}

// Counts visible windows only: one that is closed but still waiting for its deletion is left out,
// so a count of 0 does not prove that the object is gone.
int fenetres_d_aide()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<frmhelp*>(w) && w->isVisible())
            ++n;
    return n;
}

void vider_suppressions()
{
    // deleteLater() takes effect when an event loop gets control back, and these tests run none.
    // The null receiver delivers the pending deletes of all objects in this thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(frmhelp, les_47_lignes_exactement)
{
    frmhelp h;
    ASSERT_EQ(frmhelp::lignes().size(), 47);
    EXPECT_EQ(frmhelp::lignes().first(), QStringLiteral("Touches rapides pour manipuler les engins :"));
    // A break inside a line would show as two lines and upset the block count below.
    for (const QString& l : frmhelp::lignes())
        EXPECT_FALSE(l.contains(QLatin1Char('\r')) || l.contains(QLatin1Char('\n')));
    EXPECT_EQ(h.texte(), joindre(QStringLiteral("\r\n")));
    auto* t = h.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    ASSERT_NE(t, nullptr);
    // Shown with plain line breaks, one per line.
    EXPECT_EQ(t->toPlainText(), joindre(QStringLiteral("\n")));
    EXPECT_EQ(t->document()->blockCount(), 48); // 47 lines and the empty one after the last break
    // Asked again at the end: building the window and reading its text must not add to the list.
    EXPECT_EQ(frmhelp::lignes().size(), 47);
}

TEST(frmhelp, fenetre_fixe_non_modale)
{
    frmhelp h;
    EXPECT_EQ(h.windowTitle(), QStringLiteral("Les shortcuts que tu adores"));
    EXPECT_FALSE(h.isModal());
    EXPECT_EQ(h.minimumSize(), QSize(382, 237));
    EXPECT_EQ(h.maximumSize(), QSize(382, 237));
    EXPECT_FALSE(h.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(h.windowFlags() & Qt::WindowMaximizeButtonHint);
    auto* t = h.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isReadOnly());
    EXPECT_EQ(t->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    auto* ok = h.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());
}

TEST(frmhelp, ouvrir_deux_fois_montre_une_fenetre)
{
    QWidget principale;
    principale.show();
    frmhelp* a = frmhelp::ouvrir(&principale);
    frmhelp* b = frmhelp::ouvrir(&principale);
    EXPECT_EQ(a, b);
    // Equal pointers would not reveal a stray second window; the count does.
    EXPECT_EQ(fenetres_d_aide(), 1);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->texte(), joindre(QStringLiteral("\r\n"))); // the lines once
    // The main window stays usable.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    frmhelp::fermer();
    EXPECT_EQ(frmhelp::instance(), nullptr);
    EXPECT_EQ(fenetres_d_aide(), 0);
    frmhelp::fermer(); // closing when closed does nothing
}

TEST(frmhelp, entree_echap_et_ok_la_ferment)
{
    // One way to close the window, with the name printed when its checks fail.
    struct cas {
        const char* nom;
        std::function<void(frmhelp*)> geste;
    };
    const cas table[] = {
        {"Entree", [](frmhelp* h) { QTest::keyClick(h, Qt::Key_Return); }},
        {"Echap", [](frmhelp* h) { QTest::keyClick(h, Qt::Key_Escape); }},
        {"OK", [](frmhelp* h) {
             QTest::mouseClick(h->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
         }},
        {"case de fermeture", [](frmhelp* h) { h->close(); }},
    };
    for (const cas& c : table) {
        QPointer<frmhelp> h = frmhelp::ouvrir();
        ASSERT_TRUE(h->isVisible()) << c.nom;
        c.geste(h);
        // The gesture may already have destroyed the window, so the QPointer is tested before it
        // is used.
        EXPECT_FALSE(h && h->isVisible()) << c.nom;
        EXPECT_EQ(frmhelp::instance(), nullptr) << c.nom;
        vider_suppressions();
        EXPECT_TRUE(h.isNull()) << c.nom << ": closed but not unloaded";
    }
}

TEST(frmhelp, rouverte_elle_est_rechargee)
{
    QPointer<frmhelp> a = frmhelp::ouvrir();
    // Spoils the text to mark the old window: if ouvrir brought it back instead of building a new
    // one, this word would still be there.
    a->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->setPlainText(QStringLiteral("abimé"));
    a->close();
    frmhelp* b = frmhelp::ouvrir();
    // Pending deletes have not been flushed yet, so the closed window may still exist next to the
    // new one; ouvrir must not hand it out.
    EXPECT_NE(b, a.data());
    EXPECT_EQ(b->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText(),
              joindre(QStringLiteral("\n")));
    frmhelp::fermer();
    vider_suppressions();
    EXPECT_TRUE(a.isNull());
}
