/*
 * Looks a unit model code up in a fixed table of five names, falling back to a generic name.
 */
#include "session/namew.h"

#include "session/dqxtypew.h"

int32_t GetUnitModelName(int32_t code, QString &name)
{
    // The model codes are signed 16-bit; a caller widens them with their sign.
    struct Model {
        int32_t code;
        const char *name;
    };
    // Each code is widened with its sign: MODEL_QD7 is -15088, so 0xC510 passed as 50448 finds
    // nothing.
    static const Model models[] = {
        {MODEL_QD7, "VELM-QD7 Digital VELM Unit"},
        {MODEL_QM7, "VELM-QM7 Multifunction VELM Unit"},
        {MODEL_QM9, "VELM-QM9 16-bit Multifunction VELM Unit"},
        {MODEL_QS5_1, "VELM-QS5-1 Serial/Ethernet Unit (2 Ports)"},
        {MODEL_QS5_2, "VELM-QS5-2 Serial/Ethernet Unit (4 Ports)"},
    };
    for (const Model &m : models)
        if (m.code == code) {
            name = QString::fromLatin1(m.name);
            return 1;
        }
    name = QStringLiteral("Unknown hardware component");
    return 0;
}
