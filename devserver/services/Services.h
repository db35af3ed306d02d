#pragma once

namespace devserver {

class DevServer;
class ServiceData;

// Installs every built-in stateful endpoint (login, push gateway, ...) on a new server,
// reading their demo data from, and keeping their lasting state in, its data folder.
// Each service lives in its own file in this folder, keeps its state in objects its
// handlers share, and is added to the list in Services.cpp with one line.
void installServices(DevServer &server, const ServiceData &data);

} // namespace devserver
