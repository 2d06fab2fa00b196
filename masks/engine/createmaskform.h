#pragma once
// Opening a section: CreateMaskForm builds the section form, loads its row and
// shows it until the user closes it; with the recalculation flag the same call
// loads, carries in, computes and saves the section (or each chosen element)
// without showing anything. The window itself comes from the widget layer
// through the slot below, so that the engine runs alone in recalculations and
// batch runs.

#include <QList>
#include <QString>
#include <functional>

#include "framework/events.h"

class TMaskForm;

struct TServiziMaschere {
    // Shows the started form and runs it until it closes (the form's close
    // query passed); the modal result. The engine then closes and frees it.
    std::function<int(TMaskForm& Form)> EseguiMaskForm;
    // Shows or hides the main window's status bar while a section is open.
    std::function<void(bool Visibile)> SetStatusBarMainVisible;
    // The table browser over a statement, titled Titolo, keyed on the column
    // Chiave and positioned where it equals Valore (IdRes gives the column
    // captions, -1 the column names); the chosen row's key in Scelto, false
    // when the user gives up.
    std::function<bool(const QString& SQL, const QString& Titolo, const QString& Chiave, const QString& Valore, int IdRes,
                       QString& Scelto)>
        ViewDBGridFormBySQL;
    // The table browser over a field's control table: the allowed values of
    // its column Colonna, positioned on Valore; the chosen value in Scelto.
    std::function<bool(const QString& Colonna, const QStringList& Valori, const QString& Valore, QString& Scelto)>
        ViewTabellaDiControllo;
    // The registry card of a tax code; Modifica allows changes.
    std::function<void(const QString& CodiceFiscale, bool Modifica)> ViewAUFormByCF;
    // The calculator on a field's value (Riporta: the value may be carried
    // back); the carried-back number text in Risultato, empty when the user
    // closed it otherwise.
    std::function<void(const QString& Valore, bool Riporta, QString& Risultato)> ViewCalcForm;
    // The field information window of a form: the mask id the user chose, 0
    // when none, -1 when the chosen line has none.
    std::function<int(TMaskForm& Form)> OpenInfoMaskForm;
    // The help editor on a title and a text: true when the user saved, the
    // edited texts then in Titolo and Testo.
    std::function<bool(QString& Titolo, QString& Testo)> ApriCreaHelpForm;
    // The entry of a new taxpayer's tax code for a row of the central
    // registry (with the builder at hand); Controlla refuses a code that fails
    // the tax-code check. False when the user gives up.
    std::function<bool(QString& Codice, bool Controlla)> InputNuovoCodice;
    // The tax-code builder: the code built, empty when the user closed it.
    std::function<QString()> CreaCodiceFiscale;
    // The list of the taxpayer CodFisc's properties with continuation rows
    // (the land or buildings table NomeTabella of resource IdRes), positioned
    // on the property IdImmobile: true, with the chosen element in Key2Result,
    // when the user chose one. Filled by the property layer.
    std::function<bool(const QString& CodFisc, const QString& IdImmobile, const QString& NomeTabella, int& Key2Result,
                       int IdRes)>
        OpenElencoVariazioniImmobiliForm;
    // The property tracing of the land and buildings screens: a new paid
    // request for the taxpayer Key1; the element Elemento of the table of
    // IdRes updated from the stored reply (the form's fields written, nothing
    // saved); elements added and updated from it (true when rows were
    // written, ElementoAggiornato when Elemento was among them). Filled by
    // the property layer.
    std::function<bool(const QString& Key1)> NuovaRichiestaRintraccio;
    std::function<bool(const QString& Key1, int Elemento, int IdRes)> AggiornaDaRintraccioImmobili;
    std::function<bool(const QString& Key1, int Elemento, int IdRes, bool& ElementoAggiornato)>
        AggiungiDaRintraccioImmobili;
    // Opens the central-registry section for a new record (the table
    // browser's "Nuova"); the record saved is then the configuration's
    // LastCodFiscMaskForm.
    std::function<void()> NuovaAnagraficaUnica;
    // The rows of section IdRes of the return Key1 were written or deleted
    // by a form (a save, a recalculation, an element removed): what the
    // return keeps about its sections follows them. Called inside the
    // save's transaction; false fails the save. Empty: nothing to follow.
    std::function<bool(int IdRes, const QString& Key1)> RigheQuadroCambiate;
    // The columns of section Letta that section Lettore reads (lower case):
    // a save of Letta marks Lettore to recalculate only when one of them
    // changed. Empty (or no slot): Lettore reads the whole row.
    std::function<QStringList(int Lettore, int Letta)> ColonneLette;
};
TServiziMaschere& ServiziMaschere();

bool CreateMaskForm(int IdRes, const QList<int>& Elementi, const QString& VersioneQuadro, THandleEventCallBack HandleEvent,
                    const QList<int>& RelazioniDipendenze, int IdIstruzioni = 0, bool Riservato = false,
                    bool CompattaElementi = false, bool Ricalcolo = false, const QString& ValoreSelezione = QString(),
                    bool QuadroDiSolaConsultazione = false, int IdModello = 0);

// The recalculation runs of a single-row and of a multi-element section. A
// recalculation never makes a row, except a single-row one asked with
// NuovaRiga: a taxpayer without the row then gets it as an opening and a save
// would make it (carried in, computed, saved), provided that filled a field;
// a carry-in that gives nothing makes no row, and says nothing.
bool RicalcoloMaskForm(int IdRes, const QString& VersioneQuadro, THandleEventCallBack HandleEvent,
                       const QList<int>& RelazioniDipendenze, bool CompattaElementi, const QString& ValoreSelezione,
                       bool QuadroDiSolaConsultazione, bool NuovaRiga = false);
bool RicalcoloQuadroAdElementi(int IdRes, const QList<int>& Elementi, const QString& VersioneQuadro,
                               THandleEventCallBack HandleEvent, const QList<int>& RelazioniDipendenze,
                               bool CompattaElementi, const QString& ValoreSelezione, bool QuadroDiSolaConsultazione);

// Frees a section form still alive and clears the variable; nothing otherwise.
void LiberaMaskForm(TMaskForm*& Form);
