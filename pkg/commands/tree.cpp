/*
 * Assembles the full command tree. It constructs the version, configure, environment, license and
 * cluster commands with their leaves, each bound to the shared root record, and sets them as the
 * root's subcommands. Only configure and the cluster admin and SQL leaves also receive the input
 * stream. The order of each Subcommands vector is the order in which the help text lists the
 * commands.
 */
#include "pkg/commands/tree.h"

#include "pkg/commands/cluster/admin.h"
#include "pkg/commands/cluster/cluster.h"
#include "pkg/commands/cluster/create.h"
#include "pkg/commands/cluster/delete.h"
#include "pkg/commands/cluster/describe.h"
#include "pkg/commands/cluster/sql.h"
#include "pkg/commands/cluster/update.h"
#include "pkg/commands/configure/configure.h"
#include "pkg/commands/environment/create.h"
#include "pkg/commands/environment/delete.h"
#include "pkg/commands/environment/describe.h"
#include "pkg/commands/environment/environment.h"
#include "pkg/commands/environment/init.h"
#include "pkg/commands/environment/reset_token.h"
#include "pkg/commands/license/create.h"
#include "pkg/commands/license/delete.h"
#include "pkg/commands/license/describe.h"
#include "pkg/commands/license/license.h"

namespace commands {

void AttachAll(cli::Command& rootCmd, const std::shared_ptr<root::Config>& rootCfg,
               const version::ReleaseInfo& releaseInfo, std::istream& in, std::ostream& out) {
  // Built in this order; every constructor registers the global flags bound to rootCfg.
  auto versionCmd = version::New(rootCfg, out, releaseInfo);
  auto configureCmd = configure::New(rootCfg, in, out);
  auto environmentCmd = environment::New(rootCfg, out);
  // Each leaf has its own flag set, but all of them bind the same global fields in rootCfg, so
  // whichever command is parsed sets those fields.
  environmentCmd->Subcommands = {environment::NewInit(rootCfg, out), environment::NewCreate(rootCfg, out),
                                 environment::NewDelete(rootCfg, out), environment::NewDescribe(rootCfg, out),
                                 environment::NewResetToken(rootCfg, out)};
  auto licenseCmd = license::New(rootCfg, out);
  licenseCmd->Subcommands = {license::NewCreate(rootCfg, out), license::NewDelete(rootCfg, out),
                             license::NewDescribe(rootCfg, out)};
  auto clusterCmd = cluster::New(rootCfg, out);
  clusterCmd->Subcommands = {cluster::NewCreate(rootCfg, out),    cluster::NewDelete(rootCfg, out),
                             cluster::NewUpdate(rootCfg, out),    cluster::NewDescribe(rootCfg, out),
                             cluster::NewAdmin(rootCfg, in, out), cluster::NewSQL(rootCfg, in, out)};
  // The listing order differs from the build order: configure is built second but listed fourth,
  // and license is listed last.
  rootCmd.Subcommands = {versionCmd, environmentCmd, clusterCmd, configureCmd, licenseCmd};
}

}  // namespace commands
