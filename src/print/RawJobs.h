#pragma once

#include <QByteArray>
#include <QString>

// The job title of every print.
inline constexpr const char* kPrintJobTitle = "Zelmo.One";

// One raw job with the bytes to the CUPS queue. Throws PrintError.
void SendRawJob(const QString& queueName, const QByteArray& data);
// The bytes written to a port: "LPT1".."COM6", "FILE", a device path
// ("/dev/usb/lp0"), a system printer queue ("cups:Pult", one raw job) or a
// network printer ("socket://gép:9100", sent over TCP). Only FILE is created
// when missing; a port's device must exist (and an LPT or COM port must not
// be a plain file), else PrintError.
void WritePortData(const QString& portName, const QByteArray& data);

// The port name of a system printer queue, and the queue of such a name
// (empty for any other port).
QString QueuePortName(const QString& queue);
QString QueueOfPort(const QString& portName);

// A network printer's address as typed ("gép", "gép:9100",
// "socket://gép:9100") as its port name "socket://gép:9100" (port 9100 when
// none is given); empty when it is no such address.
QString NetworkPortName(const QString& typed);

// The device file of a port name: LPTn is /dev/usb/lp(n-1) when that exists,
// else /dev/lp(n-1); COMn is /dev/ttyS(n-1); "FILE" is the file FILE in the
// current folder. Any other name is used as the path itself.
QString PortDevicePath(const QString& portName);
