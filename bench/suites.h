#pragma once

namespace bench {

// Each adds its rows to the table, in the order the rows are printed.
void add_startup_figure();
void add_login_figures();
void add_storage_figures();
void add_memory_figure();
void add_generator_figure();
void add_breach_figures();
void add_merge_figure();
void add_cli_figures();

// Start-up and memory, in processes of their own, after the micro figures.
void run_probes(int runs);

} // namespace bench
