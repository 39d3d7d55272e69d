// Starting the shell's executables and waiting for them to end.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

// Set by ctest to the built executables; the defaults serve a run by hand from the build folder.
export const ZEKO = process.env.ZEKO_EXECUTABLE ?? path.resolve(here, '../../../build/default/shell/app/zeko');
export const PROBE = process.env.ZEKO_PROBE_EXECUTABLE ?? path.resolve(here, '../../../build/default/tests/e2e/zeko-bridge-probe');
export const SERVING_PROBE = process.env.ZEKO_SERVING_PROBE_EXECUTABLE ?? path.resolve(here, '../../../build/default/tests/e2e/zeko-serving-probe');

export function start(executable, { env = {} } = {}) {
  const child = spawn(executable, [], { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
  const app = {
    child,
    pid: child.pid,
    stdout: '',
    stderr: '',
    stopped: false,
    exited: new Promise((resolve) => {
      child.on('exit', (code, signal) => resolve({ code, signal }));
    }),
  };
  // An end the test did not ask for shows with what the process said, for the one reading the log.
  // (Not at 'close': the webview's own processes can hold the pipes open after the shell ended.)
  child.on('exit', (code, signal) => {
    if (app.stopped || (code === 0 && !signal)) return;
    setTimeout(() => {
      process.stderr.write(`\n${path.basename(executable)} (pid ${app.pid}) ended: code ${code}, signal ${signal}; its stderr:\n${app.stderr}\n`);
    }, 200);
  });
  child.stdout.on('data', (d) => { app.stdout += d; });
  child.stderr.on('data', (d) => { app.stderr += d; });
  return app;
}

// The exit of `app`, or a failure when it has not ended within `ms`.
export async function exitOf(app, ms = 60000) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`process ${app.pid} still running; stderr:\n${app.stderr}`)), ms);
  });
  try {
    return await Promise.race([app.exited, timeout]);
  } finally {
    clearTimeout(timer);
  }
}

export function running(app) {
  return app.child.exitCode === null && app.child.signalCode === null;
}

export function stop(app) {
  app.stopped = true;
  if (running(app)) app.child.kill('SIGKILL');
}
