#pragma once
#include <QString>

class SerialControl;

// The unit configuration commands. Each sends its command on an open port,
// waits for the unit's reply line and returns true when an accepted line came.
// Reply carries the value to write in and the value read (or, after a
// failure, the last text received) out. Errors of the port and a reply too
// short for its strip (std::invalid_argument) go to the caller.
bool ReadUnitID(SerialControl &Comm, QString &Reply);
bool ReadUnitIPAddress(SerialControl &Comm, QString &Reply);
bool ReadUnitSubnetMask(SerialControl &Comm, QString &Reply);
bool ReadUnitGatewayAddress(SerialControl &Comm, QString &Reply);
bool ReadUnitEthernetAddress(SerialControl &Comm, QString &Reply);
bool WriteUnitIPAddress(SerialControl &Comm, QString &Reply);
bool WriteUnitSubnetMask(SerialControl &Comm, QString &Reply);
bool WriteUnitGatewayAddress(SerialControl &Comm, QString &Reply);
bool WriteUnitEthernetAddress(SerialControl &Comm, QString &Reply);

// The most characters one attempt keeps of what it receives; the rest of a
// longer line is dropped unread into the reply, though its line end still
// ends the attempt. Replies are a few dozen characters.
constexpr int MaxReplyChars = 4096;

// What goes out before the commands of every serial action.
extern const char *const AttentionSequence; // "@@@@" CR
