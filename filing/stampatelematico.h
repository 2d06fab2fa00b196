#pragma once
// Any filing file printed as readable text: each record cut into short lines
// under a column ruler or, for a detail record, into its head and its slots
// of code and value. The text goes to a work file that is then made a PDF.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The lines of the print of a file's bytes (named Nome in the heading). The
// caller has checked that the size is a multiple of the record length.
QStringList RigheStampaTelematico(const QString& Nome, const QByteArray& File);

class TStampaTEL {
public:
    // Renders the file NomeRisultato into the text file FileTesto (the
    // temporary folder's "tel2pdf" when empty): a missing file or one whose
    // size is not a multiple of the record length is told and nothing is
    // written.
    explicit TStampaTEL(const QString& NomeRisultato, const QString& FileTesto = QString());
    // The text file holds this print.
    bool Fatto() const { return FFatto; }
    const QString& FileTesto() const { return FFileTesto; }

private:
    QString FFileTesto;
    bool FFatto = false;
};

// Turns a text file into a PDF (text file, PDF, font size): numbered text
// pages of the print layer, opened at once. Tests put their own in its place;
// emptied, the PDF cannot be made here.
std::function<bool(const QString&, const QString&, int)>& ConvertitoreTestoPdf();

// The menu command: asks for a file in the filing folder, prints it as text
// into the work file and makes the PDF "Telematico-" + user + ".pdf" in the
// documents folder.
void StampaFileTelematico();
