#pragma once
// What the entry procedures ask of the project above them: the commit of the open part, the registration of a
// pending borehole number, the part list and the section cache. The editing core provides them; a test may put
// its own in front of it to answer differently.

#include "core/editresults.h"

#include <QString>

class EditingServices {
public:
    virtual ~EditingServices() = default;

    // The commit of the part in the editor (commitcurrentblock).
    virtual CommitResult commitcurrentblock() = 0;
    // Settles a pending new borehole's or copy's number (commitnewborehole).
    virtual RegistrationResult commitnewborehole() = 0;
    // The parts of the part list, as the part selector lists them: their number and the text of part `index`.
    virtual int partcount() const = 0;
    virtual QString partname(int index) const = 0;
    // Appends a registered borehole at the end of the part list and makes it the open part (`savertfname` and
    // `combo1listindex` name it), selecting nothing; its part index.
    virtual int appendborehole(const QString& number) = 0;
    // True in a continuous dynamic penetration project ("动探工程"), whose new boreholes start from its own template.
    virtual bool isdptproject() const = 0;
    // Writes the editor's document as the section-cache page of the open part (`savertfname`); false, the failure
    // reported, when it could not be written.
    virtual bool savecachepage() = 0;
    // Brings part `index` into the editor as opening it does, without committing anything: the empty new-borehole
    // document, or a borehole's cache page when it has a committed text and its record otherwise; `savertfname`
    // and `combo1listindex` then name it. False, the failure reported and the open part unchanged, when it cannot.
    virtual bool loadpart(int index) = 0;
};
