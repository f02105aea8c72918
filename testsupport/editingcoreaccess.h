#pragma once
// The one seam through which tests reach an editing core's workspace: to give it their own surface and scripted
// services, and to set up a project's state directly where a test starts from a given state. The program reaches
// the workspace only through the core's operations and procedure runs.

#include "core/workspace.h"
#include "project/editingcore.h"

struct EditingCoreTestAccess {
    static Workspace& workspace(project::EditingCore& core) { return core.m_ws; }
};
