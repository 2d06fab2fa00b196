#pragma once
// Helpers of the user interface shared by every subsystem: choosing a folder
// or a file, the question with a text input, placing forms in the main window
// and windows on the screen, finding the program's forms, emptying the input
// queue, the default printer and its two-sided printing, screen metrics, the
// clipboard, file dates, the export of a list to a spreadsheet file and the
// program that opens a kind of file.
//
// Choices of folders and files go through the dialog service like every
// other question: interactively the platform's file dialog, otherwise an
// input request whose text is the path (scripted by the tests).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "framework/messages.h"

class QAbstractItemModel;
class QWidget;

// An existing folder with a trailing "/", or empty.
QString GetSelDirectory(const QString& Path, const QString& Titolo);
// A text asked with "OK" and "Annulla" through the dialog service (scripted
// in the tests), under the program's title; a null text when cancelled.
QString ChiediTesto(const QString& Testo, const QString& Iniziale = QString());
// An existing file, or empty.
QString GetSelFile(const QString& Titolo);
// The same with a filter ("Descrizione|*.ext|..."), starting in InitialDir.
QString GetSelFileFilter(const QString& Filtro, const QString& Titolo, const QString& InitialDir);

// The question with a text input: the result of the pressed button (0 when
// none) and, then, the typed text in Valore. Voci makes it a choice among
// them. Captions replace the first buttons' captions by position.
int ViewInputMessaggio(const QString& Testo, const QString& Caption, QString& Valore, const QStringList& Voci,
                       TMsgDlgType Tipo, const TMsgDlgButtons& Bottoni, TMsgDlgBtn Default,
                       const QStringList& Captions = {}, const QString& Footer = QString());

// Sizes and places a form inside the main window, whether it is shown yet or
// not (windows call it while they are made).
void DimensionaForm(QWidget* Form, bool Altezza, bool Larghezza);
// The open form of that object name (any letter case); with an empty name the
// active one; nullptr otherwise.
QWidget* TrovaForm(const QString& Nome);
bool EsisteForm(const QWidget* Form);
// Drops the keyboard or mouse input still waiting to be handled.
void SvuotaCodaTastiera();
void SvuotaCodaMouse();
// Centres a window horizontally on the monitor of the active (or main)
// window, at one third of its height.
void CentraFinestra(QWidget* Finestra);
// A window of this program whose caption holds Titolo (and, when given, of
// that class), tried Tentativi times 100 ms apart; nullptr when none.
QWidget* TrovaFinestra(const QString& Titolo, int Tentativi, const QString& ClassName = QString());

// The default printer's name (Default when none is set up); whether it can
// print on both sides, and whether it is set to.
QString GetStampantePredefinita(const QString& Default);
bool StampanteFronteRetroDisponibile();
bool StampanteFronteRetro();
// Reads the printer options of the print system's text (the output of its
// options listing): whether two-sided printing is offered and whether it is
// the current choice.
void LeggiOpzioniFronteRetro(const QString& Opzioni, bool& Disponibile, bool& Attivo);

// Horizontal logical dots per inch of the screen; -1 without a screen.
int GetDPISchermo();
// The height of the system's font in pixels; -11 when it cannot be read.
int GetAltezzaCarattereSistema();
void CopiaInAppunti(const QString& Testo);
// The file's date and time of change; invalid when it does not exist.
QDateTime GetDataFile(const QString& FileName);

// Exports a list (every row, or only the selected rows given) to a
// spreadsheet file chosen by the user in the documents folder ("Esporta.xls"
// by default), then offers to open it.
void EsprtaInXLS(const QAbstractItemModel* Modello, const QString& FileName, bool Tutti,
                 const std::vector<int>& RigheSelezionate = {});
// Writes the spreadsheet file itself (an XML workbook the spreadsheet
// programs open); false when it cannot be written.
bool ScriviFileXLS(const QAbstractItemModel* Modello, const QString& FileName, const std::vector<int>& Righe);

// The table-maintenance console of the shared database (Shift+Ctrl+F12 in the
// main window and in a section form); until it is installed, the answer of a
// tool that is not there, under its name.
void ViewModificaTabelle();

// The program that opens files of that kind; empty when none is registered.
QString GetProgrammaAssociato(const QString& FileName);
// Does nothing.
void NessunaAzione();
