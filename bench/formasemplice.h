#pragma once
// The yardstick of a section's opening: a plain Qt window holding the same
// pages, labels, rules, input controls, edit buttons and description labels
// in the same places as a section's form, with nothing of the program behind
// them (no field objects, no database, no looks). Its shape is read once from
// a form the program opened; a benchmark then builds, shows and closes it as
// the program's does, and prints the program's figure beside twice its own.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

#include "masks/engine/maskform.h"
#include "masks/widgets/maskcontrols.h"
#include "masks/widgets/maskwindow.h"
#include "masks/widgets/vistacampo.h"

namespace qrvbench {

struct FormaSemplice {
    enum Tipo { Edit, Spunta, Memo, Bottone };
    struct Controllo {
        int pagina = 0;
        Tipo tipo = Edit;
        QRect rect;
    };
    int larghezza = 0;
    std::vector<QString> titoli;
    std::vector<int> altezze;
    std::vector<std::pair<int, QRect>> etichette, regole, pulsanti;
    std::vector<std::pair<int, QString>> testi;
    std::vector<Controllo> controlli;

    // The shape of a form the program shows.
    static FormaSemplice Da(TMaskWindow& w)
    {
        FormaSemplice f;
        const TGeometriaMaschera& g = w.Geometria();
        f.larghezza = g.larghezzaPannello;
        f.altezze = g.altezzaPagine;
        for (const TPaginaForm& p : w.Form().Pagine)
            f.titoli.push_back(p.caption);
        for (const TGeomEtichetta& e : g.etichette) {
            f.etichette.emplace_back(e.pagina, e.rect);
            f.testi.emplace_back(e.pagina, e.testo);
        }
        for (const TGeomRegola& r : g.regole)
            f.regole.emplace_back(r.pagina, r.rect);
        for (const TGeomCampo& c : g.campi) {
            TVistaCampoQt* v = w.VistaCampo(w.Form().MaskObjList[size_t(c.campo)].get());
            QWidget* k = v ? v->Controllo() : nullptr;
            if (!k)
                continue;
            const Tipo t = qobject_cast<QCheckBox*>(k) ? Spunta
                           : qobject_cast<QPlainTextEdit*>(k) ? Memo
                           : qobject_cast<QPushButton*>(k)    ? Bottone
                                                              : Edit;
            f.controlli.push_back({c.pagina, t, k->geometry()});
            for (QToolButton* b : v->Pulsanti())
                f.pulsanti.emplace_back(c.pagina, b->geometry());
            if (QWidget* d = v->EtichettaDescrizione())
                f.etichette.emplace_back(c.pagina, d->geometry());
        }
        return f;
    }

    // Builds the window, shows it, draws it once and closes it.
    void Mostra() const
    {
        QDialog w;
        auto* v = new QVBoxLayout(&w);
        auto* scroll = new QScrollArea(&w);
        scroll->setFixedWidth(820);
        v->addWidget(scroll);
        auto* contenuto = new QWidget;
        auto* cv = new QVBoxLayout(contenuto);
        cv->setSizeConstraint(QLayout::SetFixedSize);
        std::vector<QWidget*> pannelli;
        for (size_t i = 0; i < titoli.size(); ++i) {
            auto* gruppo = new QFrame(contenuto);
            gruppo->setFrameShape(QFrame::StyledPanel);
            auto* gv = new QVBoxLayout(gruppo);
            gv->addWidget(new QLabel(titoli[i], gruppo));
            auto* pannello = new QWidget(gruppo);
            pannello->setFixedSize(larghezza, i < altezze.size() ? std::max(0, altezze[i]) : 0);
            gv->addWidget(pannello);
            cv->addWidget(gruppo);
            pannelli.push_back(pannello);
        }
        auto pannello = [&pannelli](int pagina) { return pannelli[size_t(pagina - 1)]; };
        for (size_t i = 0; i < etichette.size(); ++i) {
            auto* l = new QLabel(i < testi.size() ? testi[i].second : QString(), pannello(etichette[i].first));
            l->setGeometry(etichette[i].second);
        }
        for (const auto& [p, r] : regole) {
            auto* f = new QFrame(pannello(p));
            f->setGeometry(r);
        }
        for (const Controllo& c : controlli) {
            QWidget* k = nullptr;
            switch (c.tipo) {
            case Edit: k = new QLineEdit(pannello(c.pagina)); break;
            case Spunta: k = new QCheckBox(pannello(c.pagina)); break;
            case Memo: k = new QPlainTextEdit(pannello(c.pagina)); break;
            case Bottone: k = new QPushButton(pannello(c.pagina)); break;
            }
            k->setGeometry(c.rect);
        }
        for (const auto& [p, r] : pulsanti) {
            auto* b = new QToolButton(pannello(p));
            b->setGeometry(r);
        }
        scroll->setWidget(contenuto);
        w.resize(1100, 775);
        w.show();
        QApplication::processEvents();
        w.close();
        QApplication::processEvents();
    }
};

inline double Mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The openings' median beside twice the plain window's, each plain window
// timed right after an opening, so that both meet the same load.
inline void ContaMediane(benchmark::State& state, const std::vector<double>& Aperture, const std::vector<double>& Semplici)
{
    if (const double semplice = Mediana(Semplici); semplice > 0) {
        state.counters["mediana_ms"] = Mediana(Aperture);
        state.counters["limite_mediana_ms"] = 2 * semplice;
        state.counters["x_mediane"] = Mediana(Aperture) / semplice;
    }
}

} // namespace qrvbench
