// Frames: `c ? a : b` in number programs, the runner's part (included in the frame
// runner's class body): the condition, then a jump to the branch it takes, so only
// that branch runs, as conditional_number computes it. Where the branches' types
// differ or a branch cannot be lowered, the conditional is a leaf number() computes.
  bool lower_conditional(uint32_t index, cQuenProgramBuilder& to) {
    const auto mark = to.mark();
    const uint32_t first = _body.nodes[index].first;
    cQuenProgramBuilder::cChoice choice;
    if (lower(first, to) && to.choose(choice) && lower_branch(first + 1, to) && to.chosen_first(choice) &&
        lower_branch(first + 2, to) && to.chosen(choice)) {
      return true;
    }
    to.rollback(mark);
    cQuenScalar computed;
    return number(index, computed) && to.leaf(index, computed.type);
  }
  // A branch's local is read as its number, as conditional_number reads it.
  bool lower_branch(uint32_t index, cQuenProgramBuilder& to) {
    const cNode& branch = _body.nodes[index];
    if (branch.kind == eNode::local) return to.local(branch.first, _body.locals[branch.first].type);
    return lower(index, to);
  }
