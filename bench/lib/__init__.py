"""The parts of bench/run: the server and its databases, the programs and their runs, the
recorded results, their statistics, the targets, and the report rendered from the results."""
